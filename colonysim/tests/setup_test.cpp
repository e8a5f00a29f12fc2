/*
 * Runs the title screen against prepared input and compares the whole trace, so the texts, their
 * places and the order of key and clearing are all fixed. The surface is read afterwards to show
 * that nothing of the screen remains.
 */
#include "setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "console.h"
#include "graphics.h"
#include "testing.h"

namespace vt = vgalab::testing;

namespace {

TEST(ColonySetupTest, TitleScreenShowsTheRulesUntilAKeyThenClears) {
    // Two keys are queued: setup takes the x, traced as code 120, and the y shows whether it took
    // more.
    ASSERT_TRUE(vt::open_graphics({.input = "xy"}));

    setup();

    const std::vector<std::string> expected = {
        "rectangle 0 0 639 479",
        "outtextxy 200 50 \"Simulate X life by VARNOSK\"",
        "outtextxy 150 80 \"First X life span           : 10 cycle\"",
        "outtextxy 150 100 \"        reproduce time      : 2  cycle\"",
        "outtextxy 150 120 \"        amount of reproduce : 2\"",
        "outtextxy 150 140 \"        food per reproduce  : 1\"",
        "outtextxy 150 180 \"Environment  Start food     : 1000\"",
        "outtextxy 150 200 \"             add 5 food per 1 cycle\"",
        "outtextxy 150 220 \"             All cycle time : 30 cycle\"",
        "outtextxy 150 260 \"Child X life span           : 1 - 10 cycle\"",
        "outtextxy 150 280 \"        reproduce time      : 1 - 5  cycle\"",
        "outtextxy 150 300 \"        amount of reproduce : 2\"",
        "outtextxy 150 320 \"        food per reproduce  : 1\"",
        "outtextxy 150 360 \"Please any key to start simulation \"",
        "getch 120",
        "cleardevice",
    };
    // Compared before the next getch, which would add a line of its own to the trace.
    EXPECT_EQ(vt::trace(), expected);
    EXPECT_EQ(dos::getch(), 'y') << "only one key is taken";
    const std::uint8_t* p = vt::surface().pixels();
    EXPECT_TRUE(std::all_of(p, p + 640 * 480, [](std::uint8_t c) { return c == 0; }));
}

}  // namespace
