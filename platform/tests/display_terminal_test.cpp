/*
 * Checks how the 640 by 480 surface is fitted to a terminal, shrunk to its cells and turned into
 * escape sequences. One character cell shows two picture rows, so fit() counts in cells while
 * downscale() is given twice as many rows.
 */
#include <gtest/gtest.h>

#include <string>

#include "picture/surface.h"
#include "screen/display_terminal.h"

namespace vgalab {
namespace {

using terminal_picture::Layout;

TEST(TerminalPicture, FitsTheTerminalKeepingTheShape) {
    struct Case {
        int cols, rows;
        Layout expected;
    };
    // The expected values are columns, rows, left margin and top margin. 100 columns keep the
    // shape with 75 picture rows, which is 37 whole cells, and of the 3 rows left over 1 goes
    // above.
    const Case cases[] = {
        {80, 24, {64, 24, 8, 0}},          // height decides: 24 rows of two pixels
        {100, 40, {100, 37, 0, 1}},        // width decides, centred vertically
        {1000, 300, {640, 240, 180, 30}},  // never larger than one cell per two pixels
        {1, 1, {1, 1, 0, 0}},
        {0, 24, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
        EXPECT_EQ(terminal_picture::fit(c.cols, c.rows), c.expected);
    }
}

TEST(TerminalPicture, ShrinkingKeepsOnePixelLines) {
    Surface surface;
    surface.set_color(15);
    surface.line(0, 241, 639, 241);
    surface.set_color(10);
    surface.line(333, 0, 333, 479);
    const int cols = 64, rows = 48;
    const auto picture = terminal_picture::downscale(surface, cols, rows);
    // The blocks are 10 by 10 pixels, so the lines must land in row 24 and column 33.
    const int line_row = 241 * rows / 480, line_col = 333 * cols / 640;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const int got = picture[static_cast<std::size_t>(y * cols + x)];
            // The row is only checked for being lit, because the block where the lines cross holds
            // both colours and may take either.
            if (x == line_col && y != line_row) EXPECT_EQ(got, 10) << x << "," << y;
            else if (y == line_row) EXPECT_NE(got, 0) << x << "," << y;
            else EXPECT_EQ(got, 0) << x << "," << y;
        }
}

TEST(TerminalPicture, BlockTakesItsCommonestLitColour) {
    Surface surface;
    surface.set_fill(1, 4);
    surface.bar(0, 0, 9, 0);  // 10 red pixels in the first block's top row
    surface.set_fill(1, 1);
    surface.bar(0, 1, 9, 3);                                            // 30 blue ones under them
    const auto picture = terminal_picture::downscale(surface, 64, 48);  // blocks of 10x10
    // The block also has 60 black pixels, more than the 30 blue or 10 red, yet black must not win:
    // a thin line would vanish if it did.
    EXPECT_EQ(picture[0], 1);
    EXPECT_EQ(picture[1], 0);
}

int count(const std::string& text, const std::string& piece) {
    int n = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
    return n;
}

// The steps build on each other, since the painter compares each frame with the last one it drew.
TEST(TerminalPainter, RedrawsOnlyChangedCells) {
    Surface surface;
    surface.set_fill(1, 14);
    surface.bar(0, 0, 319, 479);  // left half yellow, right half black
    TerminalPainter painter;
    const std::string half = "\xe2\x96\x80";

    const std::string first = painter.frame(surface, 80, 24);
    EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(first.find("\x1b[48;2;255;255;85m"), std::string::npos);
    EXPECT_EQ(count(first, " "), 64 * 24);  // every cell is one colour top and bottom
    // Nothing changed, so nothing at all is sent.
    EXPECT_EQ(painter.frame(surface, 80, 24), "");

    surface.put_pixel(639, 479, 15);  // bottom half of the last cell
    const std::string one = painter.frame(surface, 80, 24);
    EXPECT_EQ(count(one, half), 1);
    // The picture is 64 columns wide with a left margin of 8, and terminal positions count from 1,
    // so its last cell is row 24, column 72.
    EXPECT_NE(one.find("\x1b[24;72H"), std::string::npos);
    // The foreground colours the top half of the cell, still black, and the background the bottom
    // half, now white.
    EXPECT_NE(one.find("\x1b[38;2;0;0;0m"), std::string::npos);
    EXPECT_NE(one.find("\x1b[48;2;255;255;255m"), std::string::npos);

    const std::string resized = painter.frame(surface, 100, 40);  // a resize draws everything anew
    EXPECT_NE(resized.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(count(resized, " ") + count(resized, half), 100 * 37);
    painter.invalidate();
    // After invalidate() the same picture is drawn in full again instead of giving an empty frame.
    // The 1 added is the cell with the white pixel, the only one whose halves differ and so not a
    // space.
    EXPECT_EQ(count(painter.frame(surface, 100, 40), " ") + 1, 100 * 37);
}

}  // namespace
}  // namespace vgalab
