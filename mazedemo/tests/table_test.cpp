/*
 * Checks the marks of the 8 x 8 grid and the exact drawing calls made for them. The fixture opens
 * the graphics screen, clears every cell and then empties the trace, so a test sees just the calls
 * it causes itself. Pixel checks on the surface back up the traced calls.
 */
#include "table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics.h"
#include "testing.h"

namespace {

class DemoGrid : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(vgalab::testing::open_graphics());
        for (int x = 0; x < 8; x++)
            for (int y = 0; y < 8; y++) tb.init(x, y);
        vgalab::testing::clear_trace();
    }
    void TearDown() override { dos::closegraph(); }

    table tb;
};

using Lines = std::vector<std::string>;

TEST_F(DemoGrid, CellGeometry) {
    block(0, 7);
    blockwall(7, 0);
    blockwalk(0, 7);
    unwalk(0, 7);
    EXPECT_EQ(
        vgalab::testing::trace(),
        (Lines{"line 0 360 0 410", "line 0 360 50 360", "line 50 360 50 410", "line 0 410 50 410", "setfillstyle 1 7",
               "bar 352 12 398 58", "setfillstyle 1 12", "bar 2 362 48 408", "setfillstyle 1 0", "bar 2 362 48 408"}));
}

TEST_F(DemoGrid, ShowWithoutWallsDrawsOnlyOutlines) {
    show(tb);
    const auto trace = vgalab::testing::trace();
    // 64 cells with four outline lines each; a single wall fill would add two more entries.
    ASSERT_EQ(trace.size(), 256u);
    for (const auto& line : trace) ASSERT_EQ(line.rfind("line ", 0), 0u) << line;
    // Column by column: the second cell drawn is (0, 1), the last (7, 7).
    EXPECT_EQ(trace[4], "line 0 60 0 110");
    EXPECT_EQ(trace[255], "line 350 410 400 410");
    const auto& screen = vgalab::testing::surface();
    // x = 400 is the right edge of the last column, 50 * 7 + 50, while (25, 35) below is the
    // middle of the free cell (0, 0).
    EXPECT_EQ(screen.get_pixel(400, 200), dos::WHITE);
    EXPECT_EQ(screen.get_pixel(25, 35), dos::BLACK);
}

TEST_F(DemoGrid, EachWallFollowsItsOutline) {
    tb.makewall(0, 0);
    tb.makewall(3, 5);
    show(tb);
    const auto trace = vgalab::testing::trace();
    ASSERT_EQ(trace.size(), 256u + 4u);
    // The first wall's two calls come right after the four lines of cell (0, 0), at indexes 4 and
    // 5.
    EXPECT_EQ(Lines(trace.begin() + 4, trace.begin() + 6), (Lines{"setfillstyle 1 7", "bar 2 12 48 58"}));
    // (3, 5) is cell 29 in drawing order, after the other wall's two calls
    const auto at = trace.begin() + 30 * 4 + 2;
    // 30 outlines make 120 lines and the first wall adds 2, so the fill starts at index 122 and
    // the entry before it is the bottom line of (3, 5).
    EXPECT_EQ(*(at - 1), "line 150 310 200 310");
    EXPECT_EQ(Lines(at, at + 2), (Lines{"setfillstyle 1 7", "bar 152 262 198 308"}));
    EXPECT_EQ(vgalab::testing::surface().get_pixel(175, 285), dos::LIGHTGRAY);
}

TEST_F(DemoGrid, MarksAndStorageOrder) {
    tb.makewall(3, 5);
    EXPECT_EQ(tb.get(3, 5), 'X');
    // Column 3, row 5 is stored at 3 * 8 + 5 = 29.
    EXPECT_EQ(tb.cells()[29], 'X');
    EXPECT_EQ(std::string(tb.cells(), 64).find_first_not_of(' '), 29u);
    EXPECT_EQ(tb.iswall(3, 5), 1);
    EXPECT_EQ(tb.ispass(3, 5), 0);
    // A cell has one mark, so making it a pass also removes the wall.
    tb.makepass(3, 5);
    EXPECT_EQ(tb.get(3, 5), 'Y');
    EXPECT_EQ(tb.iswall(3, 5), 0);
    EXPECT_EQ(tb.ispass(3, 5), 1);
    tb.init(3, 5);
    EXPECT_EQ(tb.get(3, 5), ' ');
}

}  // namespace
