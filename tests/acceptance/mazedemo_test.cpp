// mazedemo run as a user would: 20 random walls on the 8 x 8 grid, the walk read
// back from the trace, the screen from the snapshot taken at the key wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "../../maze/tests/walktrace.h"
#include "testkit.h"

namespace {

int countcolour(const std::vector<std::uint8_t>& image, int colour) {
    return static_cast<int>(std::count(image.begin(), image.end(), colour));
}

}  // namespace

TEST(MazedemoRun, DrawsTheGridWalksAndWaitsForAKey) {
    // Each epoch picks other walls: these two reach the finish and get stuck.
    struct Case {
        std::string epoch;
        bool finish;
    };
    for (const Case& c : {Case{"1000000000", true}, Case{"1000000002", false}}) {
        SCOPED_TRACE("epoch " + c.epoch);
        const auto run = testkit::run("mazedemo", {.input = "q", .env = {{"VGALAB_EPOCH", c.epoch}}});
        ASSERT_FALSE(run.timed_out);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");

        const auto trace = run.trace();
        ASSERT_GE(trace.size(), 2u + 1u + 256u + 1u + 3u);
        EXPECT_EQ(trace[0], "initgraph 0 \"..//GFX\"");
        EXPECT_EQ(trace[1], "srand " + std::to_string(std::stoll(c.epoch) & 0xFFFF));
        EXPECT_EQ(trace[2], "outtextxy 120 0 \"Program Mazewit\"");
        const auto caption =
            std::find(trace.begin(), trace.end(), "outtextxy 30 430 \"Startwalk in (0,7)   to finish in (7,0)\"");
        ASSERT_NE(caption, trace.end());
        const auto lines =
            std::count_if(trace.begin(), caption, [](const std::string& l) { return l.rfind("line ", 0) == 0; });
        EXPECT_EQ(lines, 256);
        const auto walls = std::count(trace.begin(), caption, "setfillstyle 1 7");
        EXPECT_GE(walls, 1);
        EXPECT_LE(walls, 20);

        const auto w = walktrace::read({caption, trace.end()}, 50, 12);
        EXPECT_EQ(w.pauses, std::vector<std::string>(w.turns.size(), "delay 500"));
        ASSERT_GE(w.turns.size(), 1u);
        EXPECT_EQ(w.marker, c.finish ? walktrace::Cell(7, 0) : walktrace::none);
        // Straight from the outcome to the key wait and the close: no pause, no clear.
        EXPECT_EQ(std::vector<std::string>(trace.end() - 3, trace.end()),
                  (std::vector<std::string>{
                      c.finish ? "outtextxy 410 20 \"Finish\"" : "outtextxy 410 100 \"Can't walk to finish\"",
                      "getch 113", "closegraph"}));

        const auto snap = run.snapshot(1);
        ASSERT_TRUE(snap.has_value());
        EXPECT_EQ(testkit::pixel(*snap, 400, 200), 15) << "the grid's right edge";
        EXPECT_EQ(testkit::pixel(*snap, 200, 410), 15) << "the grid's bottom edge";
        // A marker is one fill area of 47 x 47 pixels, and only on the finish.
        EXPECT_EQ(countcolour(*snap, 12), c.finish ? 47 * 47 : 0);
        if (c.finish) {
            EXPECT_EQ(testkit::pixel(*snap, 375, 35), 12);
        }
    }
}

TEST(MazedemoRun, TheSameEpochGivesTheSameRun) {
    const auto first = testkit::run("mazedemo", {.env = {{"VGALAB_EPOCH", "424242"}}});
    const auto again = testkit::run("mazedemo", {.env = {{"VGALAB_EPOCH", "424242"}}});
    ASSERT_FALSE(first.timed_out || again.timed_out);
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.trace(), again.trace());
    const auto trace = first.trace();
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(trace.end()[-2], "getch -1") << "the end of input ends the key wait";
}

TEST(MazedemoRun, WithoutGraphicsItStopsAtTheTitle) {
    const auto run = testkit::run("mazedemo", {.env = {{"VGALAB_DISPLAY", "none"}}});
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 255);
    EXPECT_NE(run.out.find("Graphics Error: Graphics not initialized (use 'initgraph')"), std::string::npos);
    const auto trace = run.trace();
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](const std::string& l) { return l.rfind("line ", 0) == 0; }),
              0);
}

TEST(MazedemoRun, LeavesTheTextScreenAsItWas) {
    if (!testkit::have_tool("script")) GTEST_SKIP() << "no script(1) to give the program a terminal";
    // The program's output on a terminal, with a line written before it.
    const std::string out = testkit::shell("script -qec \"echo before; VGALAB_DISPLAY=headless VGALAB_CLOCK=virtual " +
                                           testkit::bin_dir() + "/mazedemo\" /dev/null < /dev/null");
    ASSERT_NE(out.find("before"), std::string::npos) << "the terminal run did not happen";
    EXPECT_EQ(out.find("\x1b[2J"), std::string::npos) << "the text screen is not cleared";
}
