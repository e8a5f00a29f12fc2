#include <gtest/gtest.h>

#include <map>
#include <string>

#include "testkit.h"

namespace {

// When no screen can be had, both graphics programs stop at their first
// drawing call with the old library's message and status 255, leaving no
// picture behind.
TEST(GraphicsFailure, NoScreenEndsTheFirstDrawingCallWithTheMessage) {
    struct Case {
        const char* why;
        std::map<std::string, std::string> env;
    };
    const Case cases[] = {
        {"VGALAB_DISPLAY=none", {{"VGALAB_DISPLAY", "none"}}},
        {"a window without a display server",
         {{"VGALAB_DISPLAY", "window"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}}},
    };
    for (const char* program : {"rosette", "pixelprobe"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(program) + ", " + c.why);
            testkit::Run run = testkit::run(program, {.input = "x", .env = c.env});
            ASSERT_FALSE(run.timed_out);
            EXPECT_EQ(run.status, 255);
            EXPECT_EQ(run.out, "\r\nGraphics Error: Graphics not initialized (use 'initgraph')\r\n\r\n");
            EXPECT_FALSE(run.snapshot(1).has_value());
            // It ends on the first line: nothing after it is traced.
            auto trace = run.trace();
            ASSERT_FALSE(trace.empty());
            EXPECT_EQ(trace.front(), "initgraph 0 \"c:\\\\gfx\\\\drv\"");
            EXPECT_LE(trace.size(), 2u);
        }
}

}  // namespace
