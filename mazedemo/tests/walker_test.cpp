/*
 * Checks mazedemo's walk on grids with chosen walls, and its random wall placing against a model
 * of the generator. A layout lists the marker's cell at each pause; expect_walk runs the walk and
 * compares it with the drawing trace. The grid must be cleared before walls are set, and the
 * graphics screen must be open before a walk starts.
 */
#include "walker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "console/generator.h"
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

// These values must match what walk draws: the reader finds the marker by its fill colour and
// divides bar positions by the 50-pixel scale to get cells back.
const walktrace::Walker demo{
    50, dos::LIGHTRED, 500, {7, 0}, "outtextxy 410 20 \"Finish\"", "outtextxy 410 100 \"Can't walk to finish\""};

class DemoWalks : public testing::TestWithParam<Layout> {};

TEST_P(DemoWalks, TurnByTurn) {
    const Layout& l = GetParam();
    ASSERT_TRUE(vgalab::testing::open_graphics());
    table tb;
    for (int x = 0; x < 8; x++)
        for (int y = 0; y < 8; y++) tb.init(x, y);
    for (auto [x, y] : l.walls) tb.makewall(x, y);
    walktrace::expect_walk(demo, l.turns, l.finish, [&] { return walk(tb); });
    dos::closegraph();
}

// StartWalled succeeds because a wall is tested just before entering a cell, and the walker begins
// on this one. In DeadEndAbove, (1, 6) appears twice: the stack top is the walker's own cell, so
// the first step back stays in place. In BoxedIn that same step gives the single turn at (0, 7),
// and the next one finds the stacks empty.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DemoWalks,
    testing::Values(Layout{"NoWalls", {}, join({run({0, 6}, {0, 0}), run({1, 0}, {7, 0})}), true},
                    Layout{"StartWalled", {{0, 7}}, join({run({0, 6}, {0, 0}), run({1, 0}, {7, 0})}), true},
                    // A wall above the start: the walker keeps going right, where mazeplan's turns up.
                    Layout{"PartsWays", {{0, 6}}, join({run({1, 7}, {7, 7}), run({7, 6}, {7, 0})}), true},
                    Layout{"DeadEndAbove",
                           {{0, 5}, {1, 5}, {2, 6}},
                           join({{{0, 6}, {1, 6}, {1, 6}, {0, 6}, {0, 7}}, run({1, 7}, {7, 7}), run({7, 6}, {7, 0})}),
                           true},
                    Layout{"BoxedIn", {{0, 6}, {1, 7}}, {{0, 7}}, false}),
    [](const testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

TEST(DemoWalk, WallOnTheFinishIsNeverReached) {
    ASSERT_TRUE(vgalab::testing::open_graphics());
    table tb;
    for (int x = 0; x < 8; x++)
        for (int y = 0; y < 8; y++) tb.init(x, y);
    tb.makewall(7, 0);
    vgalab::testing::clear_trace();
    // The start is never entered again although it carries no 'Y' mark, since forward moves go
    // only up or right. That leaves 64 - 2 = 62 cells to enter.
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

    vgalab::Generator model;  // from its state at start, drawn as the program draws
    std::string expected(64, ' ');
    // The string is in storage order, so a draw is its index directly. A repeated draw rewrites
    // the same character, and fewer than twenty walls can result in both.
    for (int n = 0; n < 20; n++) expected[static_cast<std::size_t>(model.next() % 64)] = 'X';
    EXPECT_EQ(std::string(tb.cells(), 64), expected);
}

}  // namespace
