/*
 * Compares the 8x8 and 8x16 bitmap fonts with expected shapes, pixel by pixel. One table hides the
 * cell height and the glyph layout behind a pixel predicate, so the same loops run over both
 * fonts. The tests go from fixed shapes, through the places where line glyphs touch the cell's
 * edges, to the uniqueness of glyphs; the last one compares the two fonts' row bytes directly.
 * Glyphs are also rendered as text, which serves both as the failure message and as the key for
 * finding duplicates.
 */
#include "picture/font8x16.h"
#include "picture/font8x8.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// One font: its cell height and its glyph lookup as a pixel test.
struct Font {
    const char* name;
    int height;
    std::function<bool(unsigned char, int, int)> on;  // (code, column, row)
};

// Column 0 is the highest bit of a row byte: 0x80 >> x picks column x, so x = 3 tests 0x10. The
// lookups check no range, so callers keep x in 0..7 and y below the height. The order counts too:
// the last test takes fonts[1] to be the 8x16 font.
const Font fonts[] = {
    {"8x8", 8, [](unsigned char c, int x, int y) { return (vgalab::font8x8_glyph(c)[y] & (0x80u >> x)) != 0; }},
    {"8x16", 16, [](unsigned char c, int x, int y) { return (vgalab::font8x16_glyph(c)[y] & (0x80u >> x)) != 0; }},
};

// The glyph's pixels as text, one row a line, for failure messages.
std::string picture(const Font& f, unsigned char c) {
    std::string s;
    // Each row adds eight marks and a newline, so a picture has 72 characters in the 8x8 font and
    // 144 in the 8x16 one. Equal pictures mean equal glyphs within one font.
    for (int y = 0; y < f.height; y++) {
        for (int x = 0; x < 8; x++) s += f.on(c, x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

TEST(Font, CodesWithAnUnambiguousShapeInBothFonts) {
    struct Case {
        unsigned char code;
        const char* shape;
        // Takes the cell height as h, so that one entry can describe the shape in both fonts.
        std::function<bool(int x, int y, int h)> on;
    };
    // Shapes that depend on the height work it out from h: the lower half block is rows 4 to 7 of
    // 8, or 8 to 15 of 16. The middle row is 3 or 7, and the double rows lie one above and one
    // below it: 2 and 4, or 6 and 8. Columns are the same in both fonts, as both cells are 8 wide.
    const Case cases[] = {
        {0xDB, "full block", [](int, int, int) { return true; }},
        {0xDC, "lower half block", [](int, int y, int h) { return y >= h / 2; }},
        {0xDF, "upper half block", [](int, int y, int h) { return y < h / 2; }},
        {0xDD, "left half block", [](int x, int, int) { return x < 4; }},
        {0xDE, "right half block", [](int x, int, int) { return x >= 4; }},
        {0xC4, "one full row", [](int, int y, int h) { return y == (h == 8 ? 3 : 7); }},
        {0xB3, "one full column", [](int x, int, int) { return x == 3; }},
        {0xC5, "a full row and a full column", [](int x, int y, int h) { return x == 3 || y == (h == 8 ? 3 : 7); }},
        {0xCD, "two full rows", [](int, int y, int h) { return y == (h == 8 ? 2 : 6) || y == (h == 8 ? 4 : 8); }},
        {0xBA, "two full columns", [](int x, int, int) { return x == 2 || x == 4; }},
        {0xB1, "a checkerboard", [](int x, int y, int) { return (x + y) % 2 == 0; }},
        {0x00, "nothing", [](int, int, int) { return false; }},
        {0x20, "nothing", [](int, int, int) { return false; }},
        {0xFF, "nothing", [](int, int, int) { return false; }},
    };
    for (const Font& f : fonts)
        for (const Case& c : cases) {
            // The whole cell is folded into one flag, so a wrong glyph gives a single failure with
            // its picture instead of one for each wrong pixel.
            bool same = true;
            for (int y = 0; y < f.height; y++)
                for (int x = 0; x < 8; x++) same = same && f.on(c.code, x, y) == c.on(x, y, f.height);
            // int{} makes the code print as a number; an unsigned char would be streamed as a
            // character.
            EXPECT_TRUE(same) << f.name << " code " << int{c.code} << " is not " << c.shape << ":\n"
                              << picture(f, c.code);
        }
}

// Every line glyph meets the cell's edges exactly where its lines leave it, at
// the places a neighbouring glyph's lines arrive: a single line at column 3 or
// the middle row, a double one at columns 2 and 4 or the rows beside it.
TEST(Font, LineGlyphsLeaveTheCellWhereTheirNeighboursJoinThem) {
    // Unscoped, so that the values convert to the int fields of Arms and to the int parameter of
    // expected().
    enum { none, single, twin };
    struct Arms {
        int up, down, left, right;
    };
    // Covers the 40 codes from 0xB3 to 0xDA without a gap. For example, 0xB5 has single arms up
    // and down and a twin arm to the left: its top and bottom edges must be lit at column 3 alone,
    // its left edge at rows 2 and 4 (6 and 8 in the 8x16 font), and its right edge nowhere.
    const std::map<int, Arms> lines = {
        {0xB3, {single, single, none, none}},     {0xB4, {single, single, single, none}},
        {0xB5, {single, single, twin, none}},     {0xB6, {twin, twin, single, none}},
        {0xB7, {none, twin, single, none}},       {0xB8, {none, single, twin, none}},
        {0xB9, {twin, twin, twin, none}},         {0xBA, {twin, twin, none, none}},
        {0xBB, {none, twin, twin, none}},         {0xBC, {twin, none, twin, none}},
        {0xBD, {twin, none, single, none}},       {0xBE, {single, none, twin, none}},
        {0xBF, {none, single, single, none}},     {0xC0, {single, none, none, single}},
        {0xC1, {single, none, single, single}},   {0xC2, {none, single, single, single}},
        {0xC3, {single, single, none, single}},   {0xC4, {none, none, single, single}},
        {0xC5, {single, single, single, single}}, {0xC6, {single, single, none, twin}},
        {0xC7, {twin, twin, none, single}},       {0xC8, {twin, none, none, twin}},
        {0xC9, {none, twin, none, twin}},         {0xCA, {twin, none, twin, twin}},
        {0xCB, {none, twin, twin, twin}},         {0xCC, {twin, twin, none, twin}},
        {0xCD, {none, none, twin, twin}},         {0xCE, {twin, twin, twin, twin}},
        {0xCF, {single, none, twin, twin}},       {0xD0, {twin, none, single, single}},
        {0xD1, {none, single, twin, twin}},       {0xD2, {none, twin, single, single}},
        {0xD3, {twin, none, none, single}},       {0xD4, {single, none, none, twin}},
        {0xD5, {none, single, none, twin}},       {0xD6, {none, twin, none, single}},
        {0xD7, {twin, twin, single, single}},     {0xD8, {single, single, twin, twin}},
        {0xD9, {single, none, single, none}},     {0xDA, {none, single, none, single}},
    };
    for (const Font& f : fonts) {
        const int mid = f.height == 8 ? 3 : 7;
        // Gives the exact positions an arm lights on its edge: {3} for a single line around 3, {2,
        // 4} for a twin, and the empty set for no arm.
        auto expected = [](int arm, int centre) {
            if (arm == single) return std::set<int>{centre};
            if (arm == twin) return std::set<int>{centre - 1, centre + 1};
            return std::set<int>{};
        };
        for (const auto& [code, arms] : lines) {
            const auto c = static_cast<unsigned char>(code);
            // The lit positions along each edge. Comparing whole sets catches stray pixels as well
            // as missing ones; pixels inside the cell are not looked at.
            std::set<int> top, bottom, left, right;
            for (int x = 0; x < 8; x++) {
                if (f.on(c, x, 0)) top.insert(x);
                if (f.on(c, x, f.height - 1)) bottom.insert(x);
            }
            for (int y = 0; y < f.height; y++) {
                if (f.on(c, 0, y)) left.insert(y);
                if (f.on(c, 7, y)) right.insert(y);
            }
            SCOPED_TRACE(::testing::Message() << f.name << " code " << code << ":\n" << picture(f, c));
            EXPECT_EQ(top, expected(arms.up, 3));
            EXPECT_EQ(bottom, expected(arms.down, 3));
            EXPECT_EQ(left, expected(arms.left, mid));
            EXPECT_EQ(right, expected(arms.right, mid));
        }
    }
}

// All 256 codes have a glyph of their own: only the blanks look alike.
TEST(Font, EveryCodeBesidesTheBlanksHasADistinctGlyph) {
    for (const Font& f : fonts) {
        // Made anew for each font, as only glyphs of the same font must differ.
        std::map<std::string, int> seen;
        // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop
        // would not end.
        for (int code = 0; code < 256; code++) {
            const auto c = static_cast<unsigned char>(code);
            if (code == 0x00 || code == 0x20 || code == 0xFF) continue;
            const std::string p = picture(f, c);
            EXPECT_NE(p.find('#'), std::string::npos) << f.name << " code " << code << " is blank";
            // emplace keeps an existing entry, so on a duplicate `at` points to the earlier code
            // and the message can name both.
            const auto [at, fresh] = seen.emplace(p, code);
            EXPECT_TRUE(fresh) << f.name << " codes " << at->second << " and " << code << " look the same:\n" << p;
        }
    }
}

// The console font's letters are the 8x8 shapes, taller: every other row of
// the 8x16 glyph, from row 1, is the 8x8 glyph.
TEST(Font, ConsoleLettersAreTheBitmapLettersTaller) {
    // Codes 33 to 126, the printable ASCII characters without the space. Row y of the small glyph
    // is compared with row 2y + 1 of the tall one, so row 7 lands on row 15; the even rows from 2
    // to 14 are left unchecked.
    for (int code = 33; code < 127; code++) {
        const auto c = static_cast<unsigned char>(code);
        for (int y = 0; y < 8; y++)
            EXPECT_EQ(vgalab::font8x16_glyph(c)[static_cast<std::size_t>(2 * y + 1)],
                      vgalab::font8x8_glyph(c)[static_cast<std::size_t>(y)])
                << "code " << code << " row " << y << ":\n"
                << picture(fonts[1], c);
        EXPECT_EQ(vgalab::font8x16_glyph(c)[0], 0) << "code " << code << ": the gap to the line above";
    }
}

}  // namespace
