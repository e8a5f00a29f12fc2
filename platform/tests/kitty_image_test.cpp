/*
 * Compares the kitty graphics helpers with values worked out by hand, then plays whole painter
 * frames into a test terminal that decodes them back to pixels. The first three tests call the
 * helpers directly: base64 text, splitting into escape sequences, and placing a 4:3 picture in a
 * grid of cells. The last keeps one painter and one terminal across two frames, since what the
 * second frame sends depends on the first.
 */
#include <gtest/gtest.h>

#include <string>

#include "picture/surface.h"
#include "screen/kitty_image.h"
#include "terminal_screen.h"

namespace vgalab {
namespace {

TEST(Kitty, Base64) {
    // The lengths leave one, two or no bytes over after whole groups of three, which decides the
    // padding. The last case needs its explicit length 3, as a plain literal would end at the NUL.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\xff\xfe\x00", 3), "//4A"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(kitty::base64(bytes), text);
}

TEST(Kitty, ChunksCarryTheKeysFirstAndAtMost4096BytesEach) {
    std::string png(10000, '\x07');
    const std::string out = kitty::transmit_png(png, 7, 80, 30);
    std::vector<std::string> chunks;
    for (std::size_t at = out.find("\x1b_G"); at != std::string::npos; at = out.find("\x1b_G", at + 1)) {
        const auto end = out.find("\x1b\\", at);
        ASSERT_NE(end, std::string::npos);
        chunks.push_back(out.substr(at + 3, end - at - 3));
    }
    // 10000 bytes make 3334 groups of three, the last one padded: three chunks of 4096 characters
    // and one of 1048.
    ASSERT_EQ(chunks.size(), 4u);  // 13336 bytes of base64
    std::string payload;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        const auto semi = chunks[i].find(';');
        const std::string keys = chunks[i].substr(0, semi), data = chunks[i].substr(semi + 1);
        EXPECT_LE(data.size(), 4096u);
        EXPECT_EQ(data.size() % 4, 0u);
        const bool last = i + 1 == chunks.size();
        EXPECT_EQ(keys.substr(keys.size() - 3), last ? "m=0" : "m=1");
        if (i == 0) {
            // Commas around both sides make the match exact: p=1 would otherwise be found inside
            // p=10.
            for (const char* key : {"a=T", "f=100", "q=2", "C=1", "i=7", "p=1", "c=80", "r=30"})
                EXPECT_NE(("," + keys + ",").find(std::string(",") + key + ","), std::string::npos) << key;
        } else {
            EXPECT_EQ(keys, last ? "m=0" : "m=1");  // later chunks carry nothing else
        }
        payload += data;
    }
    EXPECT_EQ(testkit::decode_base64(payload), png);
}

TEST(Kitty, FitKeepsTheShapeInPixels) {
    struct Case {
        TerminalGeometry terminal;
        kitty::Placement expected;
    };
    // In the 100x75 case 800 pixels of width allow 600 of height, or 37.5 rows. Cut to 37 rows,
    // 592 pixels, the 4:3 width is 789, nearest to 99 columns; (75 - 37) / 2 = 19 rows stay free
    // above.
    const Case cases[] = {
        {{200, 75, 8, 16}, {200, 75, 0, 0}},   // 1600x1200: exactly 4:3
        {{200, 50, 8, 16}, {133, 50, 33, 0}},  // height decides
        {{100, 75, 8, 16}, {99, 37, 0, 19}},   // width decides: 792x592
        {{80, 24, 0, 0}, {64, 24, 8, 0}},      // cells of unknown size taken as 1:2
        {{1, 1, 10, 20}, {1, 1, 0, 0}},        // one cell
        {{0, 24, 8, 16}, {}},                  // no size: nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.terminal.cols) + "x" + std::to_string(c.terminal.rows));
        EXPECT_EQ(kitty::fit(c.terminal), c.expected);
    }
}

TEST(KittyPainter, EachFrameReplacesTheOneImageExactly) {
    Surface surface;
    for (int c = 0; c < 16; ++c) {
        surface.set_fill(1, c);
        surface.bar(c * 40, 100, c * 40 + 39, 379);
    }
    surface.put_pixel(639, 479, 15);
    const TerminalGeometry terminal{100, 40, 9, 18};
    const kitty::Placement placement = kitty::fit(terminal);
    KittyPainter painter;
    testkit::TerminalScreen screen(100, 40, 9, 18);
    screen.feed(painter.frame(surface, terminal));
    // Makes the second frame differ, so the comparison below would fail if the terminal still held
    // the first picture.
    surface.put_pixel(0, 0, 12);
    screen.feed(painter.frame(surface, terminal));
    EXPECT_FALSE(screen.malformed());
    EXPECT_EQ(screen.kitty_images(), 2);
    EXPECT_EQ(screen.clears(), 1);  // only the first frame clears around the picture
    const auto& image = screen.kitty();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->id, kitty::image_id);
    EXPECT_EQ(image->placement, 1);
    EXPECT_EQ(image->width, 640);
    EXPECT_EQ(image->height, 480);
    EXPECT_EQ((std::pair{image->cols, image->rows}), (std::pair{placement.cols, placement.rows}));
    EXPECT_EQ((std::pair{image->col, image->row}), (std::pair{placement.left, placement.top}));
    EXPECT_TRUE(image->indices == std::vector<std::uint8_t>(surface.pixels(), surface.pixels() + 640 * 480));

    screen.feed(kitty::erase(kitty::image_id));
    EXPECT_FALSE(screen.kitty());
}

}  // namespace
}  // namespace vgalab
