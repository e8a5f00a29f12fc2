#include <gtest/gtest.h>

#include <stdlib.h>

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
        const char* note;  // what standard error says about it
    };
    const Case cases[] = {
        {"VGALAB_DISPLAY=none", {{"VGALAB_DISPLAY", "none"}}, ""},
        {"a window without a display server",
         {{"VGALAB_DISPLAY", "window"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}},
         "vgalab: cannot open a window"},
        {"the terminal display with output to a pipe",
         {{"VGALAB_DISPLAY", "terminal"}},
         "vgalab: cannot use the terminal display: standard output is not a terminal"},
        {"the canvas outside a web page",
         {{"VGALAB_DISPLAY", "canvas"}},
         "vgalab: the canvas display is there only in a web page"},
    };
    for (const char* program : {"rosette", "pixelprobe"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(program) + ", " + c.why);
            testkit::Run run = testkit::run(program, {.input = "x", .env = c.env});
            ASSERT_FALSE(run.timed_out);
            EXPECT_EQ(run.status, 255);
            EXPECT_EQ(run.out, "\r\nGraphics Error: Graphics not initialized (use 'initgraph')\r\n\r\n");
            EXPECT_NE(run.err.find(c.note), std::string::npos) << run.err;
            EXPECT_FALSE(run.snapshot(1).has_value());
            // It ends on the first line: nothing after it is traced.
            auto trace = run.trace();
            ASSERT_FALSE(trace.empty());
            EXPECT_EQ(trace.front(), "initgraph 0 \"c:\\\\gfx\\\\drv\"");
            EXPECT_LE(trace.size(), 2u);
        }
}

// The start of a shell command running a built program in `dir`, with none of
// the caller's settings.
std::string in_dir(const std::string& dir) {
    return "cd " + dir +
           " && unset VGALAB_SNAPSHOT VGALAB_RECORD VGALAB_TRACE VGALAB_CLOCK VGALAB_DISPLAY; "
           "export ASAN_OPTIONS=detect_leaks=0; ";
}

// Started with standard output closed, a program must not hand its number to
// the files it opens later, or its console text would land in them.
TEST(GraphicsFailure, ClosedStandardOutputLeavesTraceAndRecordingIntact) {
    const testkit::TempDir temp("vgalab-streams");
    const std::string& dir = temp.path();
    const std::string bin = testkit::bin_dir();
    const std::string status = testkit::shell_line(in_dir(dir) + "VGALAB_DISPLAY=none VGALAB_TRACE=" + dir + "/trace " +
                                                   bin + "/pixelprobe </dev/null >&-; echo $?");
    EXPECT_EQ(status, "255");
    const std::vector<std::string> trace = testkit::split_lines(testkit::read_file(dir + "/trace"));
    EXPECT_EQ(trace, (std::vector<std::string>{"initgraph 0 \"c:\\\\gfx\\\\drv\"", "line 100 100 500 100"}));

    // keyecho writes to the console while the screen is open.
    testkit::shell(in_dir(dir) + "printf 'q5\\n\\n' | VGALAB_CLOCK=virtual VGALAB_DISPLAY=headless VGALAB_RECORD=" +
                   dir + "/run.gif " + bin + "/keyecho >&-");
    EXPECT_FALSE(testkit::read_gif(dir + "/run.gif").empty()) << "the recording does not decode";
}

// A trace that cannot be written in full says so once, rather than leaving a
// short file behind in silence, and the run does not pass for a success.
TEST(GraphicsFailure, TraceOnAFullDiskIsReported) {
    const testkit::Run run = testkit::run("pixelprobe", {.input = "x", .env = {{"VGALAB_TRACE", "/dev/full"}}});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "vgalab: cannot write trace /dev/full: No space left on device\n");
}

// A run ended by a signal while it pauses keeps the trace up to that pause.
TEST(GraphicsFailure, TraceIsWrittenOutBeforeEachPause) {
    const testkit::TempDir temp("vgalab-streams");
    const std::string& dir = temp.path();
    // keyecho draws, then pauses 200 ms four times before its first key wait.
    testkit::shell(in_dir(dir) + "VGALAB_CLOCK=real VGALAB_DISPLAY=headless VGALAB_TRACE=" + dir +
                   "/trace timeout -s TERM 0.5 " + testkit::bin_dir() + "/keyecho </dev/zero");
    const std::string trace = testkit::read_file(dir + "/trace");
    EXPECT_NE(trace.find("\ndelay 200\n"), std::string::npos) << trace;
}

}  // namespace
