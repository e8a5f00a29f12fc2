/*
 * Checks how mazeplan's grid chooses its cell size, places its labels, stores its marks and draws
 * or erases cells. The fixture opens the graphics screen before each test, because the table
 * constructor reads the screen's extent. Tests clear the grid themselves once it is built, and
 * those that compare calls empty the trace just before drawing.
 */
#include "table.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "graphics.h"
#include "testing.h"

namespace {

class PlanGrid : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(vgalab::testing::open_graphics()); }
    void TearDown() override { dos::closegraph(); }

    // A new table's cells are unset, so reading or showing them before this would depend on
    // leftover memory.
    static void clearall(table& tb) {
        for (int x = 0; x < tb.getsizeX(); x++)
            for (int y = 0; y < tb.getsizeY(); y++) tb.init(x, y);
    }
};

struct Geometry {
    int cols, rows;
    int scale;
    int finishx, finishy;  // where "Finish" is drawn
    int starty;            // where "Start" is drawn, at x = 5
};

void PrintTo(const Geometry& g, std::ostream* os) { *os << g.cols << "x" << g.rows; }

// Adds the parameter to the existing fixture, so the screen is opened and closed around each size
// as well.
class PlanGridGeometry : public PlanGrid, public testing::WithParamInterface<Geometry> {};

TEST_P(PlanGridGeometry, ScalesAndLabels) {
    const Geometry& g = GetParam();
    table tb(g.cols, g.rows);
    clearall(tb);
    vgalab::testing::clear_trace();
    tb.show();
    tb.blockwalk(0, 0);

    const int s = g.scale;
    const auto trace = vgalab::testing::trace();
    const std::size_t cells = static_cast<std::size_t>(g.cols * g.rows);
    // Without walls a cell gives one rectangle. The two labels follow, then the three calls of
    // blockwalk: fill style, bar and circle.
    ASSERT_EQ(trace.size(), cells + 2 + 3);
    EXPECT_EQ(trace[0], "rectangle 0 10 " + std::to_string(s) + " " + std::to_string(s + 10));
    // The last outline is the bottom-right cell's, so the grid ends at (cols*s, rows*s + 10).
    EXPECT_EQ(trace[cells - 1], "rectangle " + std::to_string((g.cols - 1) * s) + " " +
                                    std::to_string((g.rows - 1) * s + 10) + " " + std::to_string(g.cols * s) + " " +
                                    std::to_string(g.rows * s + 10));
    EXPECT_EQ(trace[cells], "outtextxy " + std::to_string(g.finishx) + " " + std::to_string(g.finishy) + " \"Finish\"");
    EXPECT_EQ(trace[cells + 1], "outtextxy 5 " + std::to_string(g.starty) + " \"Start\"");
    EXPECT_EQ(trace[cells + 2], "setfillstyle 1 2");
    EXPECT_EQ(trace[cells + 3], "bar 2 12 " + std::to_string(s - 2) + " " + std::to_string(s + 8));
    EXPECT_EQ(trace[cells + 4],
              "circle " + std::to_string(s / 2) + " " + std::to_string(10 + s / 2) + " " + std::to_string(s / 4));
}

// With 619 x 449 usable pixels, 10 x 10 gives min(61, 44) = 44. "Finish" then goes to x = 10 * 44
// + 10 = 450, y = 22, and "Start" to y = 440 + 22 + 5 = 467. For 620 columns, 619 / 620 is 0 in
// whole numbers.
INSTANTIATE_TEST_SUITE_P(Sizes, PlanGridGeometry,
                         testing::Values(Geometry{10, 10, 44, 450, 22, 467}, Geometry{30, 20, 20, 610, 10, 415},
                                         Geometry{5, 5, 89, 455, 44, 494},   // "Start" below the screen
                                         Geometry{12, 8, 51, 622, 25, 438},  // "Finish" past the edge
                                         Geometry{1, 1, 449, 459, 224, 678},
                                         // Too wide for a pixel a cell: scale 0, drawn all the same.
                                         Geometry{620, 1, 0, 10, 0, 5}));

TEST_F(PlanGrid, StoresCellsColumnByColumn) {
    table tb(4, 3);
    clearall(tb);
    tb.makewall(2, 1);
    // Column 2, row 1 with three rows per column is index 2 * 3 + 1 = 7, hence seven spaces before
    // the X.
    EXPECT_EQ(std::string(tb.cells(), 12), std::string("       X    "));
}

TEST_F(PlanGrid, MarksReplaceEachOther) {
    table tb(2, 2);
    clearall(tb);
    EXPECT_EQ(tb.iswall(1, 1) + tb.ispass(1, 1), 0);
    tb.makewall(1, 1);
    EXPECT_EQ(tb.iswall(1, 1), 1);
    EXPECT_EQ(tb.ispass(1, 1), 0);
    tb.makepass(1, 1);
    EXPECT_EQ(tb.iswall(1, 1), 0);
    EXPECT_EQ(tb.ispass(1, 1), 1);
    tb.init(1, 1);
    EXPECT_EQ(tb.iswall(1, 1) + tb.ispass(1, 1), 0);
    // The marks written to (1, 1) must not have reached the other cells.
    EXPECT_EQ(tb.iswall(0, 1) + tb.ispass(0, 1) + tb.iswall(1, 0) + tb.ispass(1, 0), 0);
}

TEST_F(PlanGrid, WallsAreRedAfterTheirOutline) {
    table tb(3, 2);
    clearall(tb);
    tb.makewall(1, 0);
    vgalab::testing::clear_trace();
    tb.show();
    const auto trace = vgalab::testing::trace();
    // scale 206: cell (1, 0) is the third outline, its wall follows it
    ASSERT_GE(trace.size(), 5u);
    // The scale is min(619 / 3, 449 / 2) = min(206, 224) = 206. Cells (0, 0) and (0, 1) are drawn
    // first, which puts this outline at index 2.
    EXPECT_EQ(trace[2], "rectangle 206 10 412 216");
    EXPECT_EQ(trace[3], "setfillstyle 1 4");
    EXPECT_EQ(trace[4], "bar 208 12 410 214");
    EXPECT_EQ(vgalab::testing::surface().get_pixel(300, 100), dos::RED);
}

TEST_F(PlanGrid, ErasingTheMarkerKeepsTheOutline) {
    table tb(10, 10);  // scale 44
    clearall(tb);
    tb.show();
    tb.blockwalk(1, 1);
    const auto& screen = vgalab::testing::surface();
    // Cell (1, 1) spans x 44 to 88 and y 54 to 98, so (66, 76) is its centre.
    EXPECT_EQ(screen.get_pixel(66, 76), dos::GREEN);
    tb.unwalk(1, 1);
    // The range covers everything between the outlines, including the clear pixel beside them. The
    // bar reaches from (46, 56) to (86, 96), and the marker's circle has radius 44 / 4 = 11, so
    // the erasing bar covers it fully.
    for (int x = 45; x < 88; x++)
        for (int y = 55; y < 98; y++) ASSERT_EQ(screen.get_pixel(x, y), dos::BLACK) << x << "," << y;
    // Rows 54 and 98 hold the top and bottom lines of the outline, corners included; the erasing
    // bar stops two pixels short of both.
    for (int x = 44; x <= 88; x++) {
        EXPECT_EQ(screen.get_pixel(x, 54), dos::WHITE);
        EXPECT_EQ(screen.get_pixel(x, 98), dos::WHITE);
    }
}

}  // namespace
