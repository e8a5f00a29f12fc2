#include "walker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "graphics.h"
#include "testing.h"
#include "walktrace.h"

namespace {

using walktrace::Cell;
using walktrace::join;
using walktrace::run;

struct Layout {
    const char* name;
    std::vector<Cell> walls;
    std::vector<Cell> turns;  // the marker's cell at each pause
    bool finish;
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

class DemoWalks : public testing::TestWithParam<Layout> {};

TEST_P(DemoWalks, TurnByTurn) {
    const Layout& l = GetParam();
    vgalab::testing::reset();
    int driver = dos::DETECT;
    int mode = 0;
    dos::initgraph(&driver, &mode, "..//GFX");
    table tb;
    for (int x = 0; x < 8; x++)
        for (int y = 0; y < 8; y++) tb.init(x, y);
    for (auto [x, y] : l.walls) tb.makewall(x, y);
    vgalab::testing::clear_trace();
    const std::int64_t start = vgalab::testing::now_ns();

    EXPECT_EQ(walk(tb), l.finish);

    const auto w = walktrace::read(vgalab::testing::trace(), 50, dos::LIGHTRED);
    EXPECT_EQ(w.turns, l.turns);
    EXPECT_EQ(w.pauses, std::vector<std::string>(l.turns.size(), "delay 500"));
    if (l.finish) {
        EXPECT_EQ(w.texts, std::vector<std::string>{"outtextxy 410 20 \"Finish\""});
        EXPECT_EQ(w.marker, (Cell{7, 0}));
    } else {
        EXPECT_EQ(w.texts, std::vector<std::string>{"outtextxy 410 100 \"Can't walk to finish\""});
        EXPECT_EQ(w.marker, walktrace::none);
    }
    const std::int64_t elapsed = vgalab::testing::now_ns() - start;
    const std::int64_t paused = static_cast<std::int64_t>(l.turns.size()) * 500'000'000;
    EXPECT_GE(elapsed, paused);
    EXPECT_LT(elapsed, paused + 1'000'000);
    EXPECT_EQ(vgalab::testing::output(), "") << "the stacks never overflow or run dry";
    dos::closegraph();
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DemoWalks,
    testing::Values(
        Layout{"no_walls", {}, join({run({0, 6}, {0, 0}), run({1, 0}, {7, 0})}), true},
        Layout{"start_walled", {{0, 7}}, join({run({0, 6}, {0, 0}), run({1, 0}, {7, 0})}), true},
        // A wall above the start: the walker keeps going right, where mazeplan's turns up.
        Layout{"parts_ways", {{0, 6}}, join({run({1, 7}, {7, 7}), run({7, 6}, {7, 0})}), true},
        Layout{"dead_end_above",
               {{0, 5}, {1, 5}, {2, 6}},
               join({{{0, 6}, {1, 6}, {1, 6}, {0, 6}, {0, 7}}, run({1, 7}, {7, 7}), run({7, 6}, {7, 0})}),
               true},
        Layout{"boxed_in", {{0, 6}, {1, 7}}, {{0, 7}}, false}),
    [](const testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

TEST(DemoWalk, WallOnTheFinishIsNeverReached) {
    vgalab::testing::reset();
    int driver = dos::DETECT;
    int mode = 0;
    dos::initgraph(&driver, &mode, "..//GFX");
    table tb;
    for (int x = 0; x < 8; x++)
        for (int y = 0; y < 8; y++) tb.init(x, y);
    tb.makewall(7, 0);
    vgalab::testing::clear_trace();
    EXPECT_FALSE(walk(tb));
    const auto w = walktrace::read(vgalab::testing::trace(), 50, dos::LIGHTRED);
    // Each of the 62 cells between is entered once, and each of the 63 cells on
    // the stacks, the start among them, is popped once.
    EXPECT_EQ(w.turns.size(), 62u + 63u);
    EXPECT_EQ(w.texts, std::vector<std::string>{"outtextxy 410 100 \"Can't walk to finish\""});
    EXPECT_EQ(w.marker, walktrace::none);
    EXPECT_EQ(vgalab::testing::output(), "");
    dos::closegraph();
}

TEST(DemoWalls, TwentyDrawsColumnByColumn) {
    vgalab::testing::reset();
    table tb;
    for (int x = 0; x < 8; x++)
        for (int y = 0; y < 8; y++) tb.init(x, y);
    makewalls(tb);

    std::uint32_t state = 1;
    std::string expected(64, ' ');
    for (int n = 0; n < 20; n++) {
        state = state * 22695477u + 1u;
        expected[static_cast<int>((state >> 16) & 0x7FFF) % 64] = 'X';
    }
    EXPECT_EQ(std::string(tb.cells(), 64), expected);
}

}  // namespace
