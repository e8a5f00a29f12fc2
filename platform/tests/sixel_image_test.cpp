#include <gtest/gtest.h>

#include <string>

#include "picture/surface.h"
#include "screen/sixel_image.h"
#include "terminal_screen.h"

namespace vgalab {
namespace {

// Sixteen bars, a one-pixel line and lone pixels in two corners: every colour,
// band edges that fall inside a bar, and pixels at the picture's edges.
Surface fixture() {
    Surface surface;
    for (int c = 0; c < 16; ++c) {
        surface.set_fill(1, c);
        surface.bar(c * 40, 0, c * 40 + 39, 200 + c);
    }
    surface.set_color(15);
    surface.line(0, 301, 639, 301);
    surface.put_pixel(0, 479, 12);
    surface.put_pixel(639, 479, 9);
    return surface;
}

// Each channel within one level: sixel colours are whole percents.
bool close_colours(std::uint32_t a, std::uint32_t b) {
    for (int shift : {16, 8, 0}) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > 1 || d < -1) return false;
    }
    return true;
}

// The terminal's picture from (left, top) in pixels equals the surface
// enlarged by `scale`, each colour within one level of the palette's.
::testing::AssertionResult shows(const testkit::TerminalScreen& screen, const Surface& surface, int scale, int left,
                                 int top) {
    for (int y = 0; y < Surface::height * scale; ++y)
        for (int x = 0; x < Surface::width * scale; ++x) {
            const std::uint32_t want = palette[surface.get_pixel(x / scale, y / scale)];
            const std::uint32_t got = screen.pixel(left + x, top + y);
            if (!close_colours(got, want))
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << ": " << std::hex << got << " for " << want;
        }
    return ::testing::AssertionSuccess();
}

TEST(Sixel, ColourLevelsInPercentComeBackWithinOneLevel) {
    for (int level : {0x00, 0x55, 0xAA, 0xFF}) {
        const int p = sixel::percent(level);
        EXPECT_NEAR((p * 255 + 50) / 100, level, 1) << level;
    }
    EXPECT_EQ(sixel::percent(0xAA), 67);
    EXPECT_EQ(sixel::percent(0x55), 33);
}

TEST(Sixel, WholePictureDecodesToTheSurfaceAtEachScale) {
    const Surface surface = fixture();
    for (int scale : {1, 2, 3}) {
        SCOPED_TRACE(scale);
        testkit::TerminalScreen screen(200, 150, 10, 10);  // 2000x1500 pixels
        screen.feed(sixel::encode(surface, scale, 0, Surface::height * scale));
        EXPECT_FALSE(screen.malformed());
        EXPECT_EQ(screen.sixel_images(), 1);
        EXPECT_TRUE(shows(screen, surface, scale, 0, 0));
    }
}

TEST(Sixel, APartStartsAtTheCursorAndLeavesTheRestAlone) {
    Surface yellow;
    yellow.set_fill(1, 14);
    yellow.bar(0, 0, 639, 479);
    const Surface surface = fixture();
    testkit::TerminalScreen screen(64, 48, 10, 10);
    screen.feed(sixel::encode(yellow, 1, 0, 480));
    screen.feed("\x1b[3;1H" + sixel::encode(surface, 1, 196, 203));  // one band and one row of the next
    EXPECT_FALSE(screen.malformed());
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool sent = y >= 20 && y < 27;
            const std::uint32_t want = sent ? palette[surface.get_pixel(x, y - 20 + 196)] : 0xFFFF55u;
            const std::uint32_t got = screen.pixel(x, y);
            ASSERT_TRUE(close_colours(got, want)) << x << "," << y << ": " << std::hex << got;
        }
}

TEST(Sixel, FitTakesTheLargestWholeScaleAboveTheLastRow) {
    struct Case {
        TerminalGeometry terminal;
        sixel::Layout expected;
    };
    const Case cases[] = {
        {{200, 75, 10, 20}, {3, 4, 1}},                // 2000x1480 above the last row: 3x (1920x1440)
        {{200, 75, 10, 20, 1000, 1000}, {1, 68, 25}},  // the terminal shows at most 1000x1000
        {{128, 49, 10, 20}, {2, 0, 0}},                // 1280x960 exactly
        {{128, 48, 10, 20}, {1, 32, 11}},              // one row short of 2x
        {{40, 20, 10, 20}, {1, 0, 0}},                 // smaller than the picture: still 1x
        {{120, 45, 0, 0}, {1, 0, 0}},                  // cell size unknown
        {{0, 45, 8, 16}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.terminal.cols) + "x" + std::to_string(c.terminal.rows));
        EXPECT_EQ(sixel::fit(c.terminal), c.expected);
    }
}

TEST(SixelPainter, SendsOnlyTheCellRowsThatChanged) {
    const TerminalGeometry terminal{140, 50, 10, 17};  // 2x does not fit; cells 17 pixels high
    const sixel::Layout layout = sixel::fit(terminal);
    ASSERT_EQ(layout.scale, 1);
    const int left = layout.left * 10, top = layout.top * 17;
    Surface surface = fixture();
    SixelPainter painter;
    testkit::TerminalScreen screen(terminal.cols, terminal.rows, 10, 17);
    screen.feed(painter.frame(surface, terminal));
    EXPECT_EQ(screen.clears(), 1);
    EXPECT_EQ(screen.sixel_images(), 1);
    EXPECT_TRUE(shows(screen, surface, 1, left, top));

    EXPECT_EQ(painter.frame(surface, terminal), "");  // nothing changed
    // Two changes in cell rows 2 and 20 (pixel rows 34..50 and 340..356), one
    // of them on a cell row's last pixel row.
    surface.put_pixel(100, 50, 4);
    surface.put_pixel(500, 345, 13);
    const std::string update = painter.frame(surface, terminal);
    EXPECT_NE(update.find("\x1b[" + std::to_string(layout.top + 3) + ";"), std::string::npos);
    EXPECT_NE(update.find("\x1b[" + std::to_string(layout.top + 21) + ";"), std::string::npos);
    screen.feed(update);
    EXPECT_EQ(screen.sixel_images(), 3);
    EXPECT_EQ(screen.clears(), 1);
    EXPECT_LT(update.size(), 4000u);
    EXPECT_FALSE(screen.malformed());
    EXPECT_TRUE(shows(screen, surface, 1, left, top));

    // A resize or invalidate() sends the whole picture again.
    painter.invalidate();
    const std::string again = painter.frame(surface, terminal);
    EXPECT_NE(again.find("\x1b[2J"), std::string::npos);
    EXPECT_GT(again.size(), update.size());
}

TEST(SixelPainter, WithoutTheCellHeightSendsThePictureWhole) {
    const TerminalGeometry terminal{100, 40, 0, 0};
    Surface surface = fixture();
    SixelPainter painter;
    testkit::TerminalScreen screen(100, 40, 10, 20);
    screen.feed(painter.frame(surface, terminal));
    surface.put_pixel(320, 240, 10);
    screen.feed(painter.frame(surface, terminal));
    EXPECT_EQ(screen.sixel_images(), 2);
    EXPECT_FALSE(screen.malformed());
    EXPECT_TRUE(shows(screen, surface, 1, 0, 0));
}

}  // namespace
}  // namespace vgalab
