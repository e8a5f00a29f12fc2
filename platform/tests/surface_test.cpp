/*
 * Draws on a Surface with known arguments and compares the result with a picture worked out
 * separately, often over all 640x480 pixels so that stray pixels show as well as missing ones. The
 * expected picture is a function from (x, y) to a colour index, which EXPECT_SCREEN evaluates
 * pixel by pixel; console text is checked cell by cell against the 8x16 font. The cases go from
 * the starting state through fills, lines, circles and text to arguments at the ends of int. Cases
 * that need a known start take a new Surface, because pixels, colours and the text cursor carry
 * over from call to call.
 */
#include "picture/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "picture/font8x16.h"
#include "picture/font8x8.h"

namespace {

using vgalab::Surface;
using Pixels = std::function<int(int, int)>;

constexpr int W = Surface::width;
constexpr int H = Surface::height;

// On the heap, so that a write past either end of the pixels lands in a
// sanitizer's red zone or in the drawing state checked afterwards.
std::unique_ptr<Surface> fresh() { return std::make_unique<Surface>(); }

// Compares the whole screen with `expected`; the first few differences as text.
std::vector<std::string> differences(const Surface& s, const Pixels& expected) {
    // Both loops test the size, so the search ends at the tenth difference and a wholly wrong
    // screen still gives a short message. An empty list means the pictures are equal.
    std::vector<std::string> found;
    for (int y = 0; y < H && found.size() < 10; y++)
        for (int x = 0; x < W && found.size() < 10; x++)
            if (int got = s.get_pixel(x, y), want = expected(x, y); got != want)
                found.push_back("(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(got) +
                                ", expected " + std::to_string(want));
    return found;
}

// The expected picture comes in as variable arguments because a lambda body may hold a bare comma,
// as where the text test declares dx and dy together, which the preprocessor would take for the
// end of an argument.
#define EXPECT_SCREEN(surface, ...) \
    do { \
        auto diffs = differences((surface), (__VA_ARGS__)); \
        EXPECT_TRUE(diffs.empty()) << ::testing::PrintToString(diffs); \
    } while (0)

// `colour` on the pixels where `on` holds, black elsewhere.
Pixels only(std::function<bool(int, int)> on, int colour) {
    // Captured by value: the returned function is called after these parameters are gone.
    return [on, colour](int x, int y) { return on(x, y) ? colour : 0; };
}

// The top bit is the leftmost pixel: column 0 tests 0x80 and column 7 tests 0x01. Both col and row
// must be 0 to 7, as neither is checked here.
bool glyph_bit(unsigned char c, int col, int row) {
    return (vgalab::font8x8_glyph(c)[static_cast<std::size_t>(row)] & (0x80u >> col)) != 0;
}

// Text cell (col, row) of the console holds `c`: its 8x16 glyph in 15 on 0.
std::vector<std::string> cell_faults(const Surface& s, int col, int row, char c) {
    // One wrong pixel is enough: the search returns at once with a single entry naming the cell.
    // Pixels off the glyph must be 0, so a picture showing through the cell counts as a fault.
    std::vector<std::string> found;
    const auto& glyph = vgalab::font8x16_glyph(static_cast<unsigned char>(c));
    for (int r = 0; r < 16; r++)
        for (int b = 0; b < 8; b++) {
            int want = (glyph[static_cast<std::size_t>(r)] & (0x80u >> b)) ? 15 : 0;
            if (s.get_pixel(col * 8 + b, row * 16 + r) != want) {
                found.push_back("cell " + std::to_string(col) + "," + std::to_string(row) + " is not '" +
                                std::string(1, c) + "'");
                return found;
            }
        }
    return found;
}

TEST(Surface, StartsBlackWithWhiteDrawingAndSolidWhiteFill) {
    auto s = fresh();
    EXPECT_SCREEN(*s, only([](int, int) { return false; }, 0));
    EXPECT_EQ(s->color(), 15);
    EXPECT_EQ(s->fill_color(), 15);

    s->set_color(4);
    s->set_fill(1, 2);
    s->bar(0, 0, 10, 10);
    s->console_put('A');
    s->reset();
    // Read before the B is written, whose cell covers x 0 to 7 and y 0 to 15 and so this pixel
    // too.
    EXPECT_EQ(s->get_pixel(5, 5), 0);
    EXPECT_EQ(s->color(), 15);
    EXPECT_EQ(s->fill_color(), 15);
    s->console_put('B');
    EXPECT_TRUE(cell_faults(*s, 0, 0, 'B').empty());
}

TEST(Surface, FillPatterns) {
    struct Case {
        int pattern, colour, fill;
    };
    // Pattern 0 fills with colour 0 whatever colour is given, while 1 and 7 use the colour itself.
    // Colours keep their low four bits: 31 & 15 = 15.
    for (Case c : {Case{1, 12, 12}, Case{0, 12, 0}, Case{7, 3, 3}, Case{1, 31, 15}}) {
        SCOPED_TRACE(::testing::Message() << "setfillstyle " << c.pattern << " " << c.colour);
        auto s = fresh();
        s->set_fill(c.pattern, c.colour);
        EXPECT_EQ(s->fill_color(), c.fill);
        // Gives the bar something to cover, so that a fill of 0 has to paint black and not just
        // leave the pixel alone.
        s->put_pixel(3, 3, 9);
        s->bar(0, 0, 5, 5);
        EXPECT_EQ(s->get_pixel(3, 3), c.fill);
    }
}

TEST(Surface, PixelsReadBackAndOffScreenReadsAreBlack) {
    auto s = fresh();
    s->set_color(4);
    s->put_pixel(0, 0, 1);
    s->put_pixel(639, 479, 14);
    // In a row-by-row array these two would be index -1 and index 479 * 640 + 640 = 307200, the
    // places just before and just after the pixels.
    s->put_pixel(-1, 0, 15);
    s->put_pixel(640, 479, 15);
    EXPECT_EQ(s->get_pixel(0, 0), 1);
    EXPECT_EQ(s->get_pixel(639, 479), 14);
    EXPECT_EQ(s->color(), 4);  // putpixel leaves the drawing colour alone
    for (auto [x, y] : {std::pair{-1, 0}, {640, 479}, {0, 480}, {INT_MIN, INT_MAX}})
        EXPECT_EQ(s->get_pixel(x, y), 0) << x << "," << y;
    EXPECT_SCREEN(*s, [](int x, int y) { return x == 0 && y == 0 ? 1 : x == 639 && y == 479 ? 14 : 0; });
}

TEST(Surface, BarFillsItsInclusiveBoxClippedToTheScreen) {
    struct Case {
        int l, t, r, b;
        int x0, y0, x1, y1;
    };  // the box that ends up filled
    const Case cases[] = {
        {10, 20, 30, 40, 10, 20, 30, 40},
        {5, 5, 5, 5, 5, 5, 5, 5},
        {-10, -10, 5, 5, 0, 0, 5, 5},
        {630, 470, 700, 500, 630, 470, 639, 479},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 639, 479},
        {-100000, 100, 100000, 100, 0, 100, 639, 100},
        {640, 0, 700, 10, 1, 1, 0, 0},  // wholly off: nothing
        {-20, -20, -1, -1, 1, 1, 0, 0},
        {0, 480, 639, INT_MAX, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "bar " << c.l << " " << c.t << " " << c.r << " " << c.b);
        auto s = fresh();
        s->set_fill(1, 4);
        // Differs from the fill, so a bar drawn in the line colour would fail.
        s->set_color(2);
        s->bar(c.l, c.t, c.r, c.b);
        EXPECT_SCREEN(*s, only([&](int x, int y) { return x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1; }, 4));
    }
}

TEST(Surface, RectangleDrawsOnlyItsFourEdges) {
    struct Case {
        int l, t, r, b;
    };
    // Edges beyond the screen must vanish and not be pulled in to its border: -1, -1, 640, 480
    // leaves the screen black, and -10, -10, 10, 10 shows just its right and bottom edges.
    const Case cases[] = {
        {10, 20, 30, 40},
        {5, 5, 5, 5},
        {5, 5, 20, 5},
        {0, 0, 639, 479},
        {-10, -10, 10, 10},
        {-1, -1, 640, 480},
        {600, 400, 100000, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "rectangle " << c.l << " " << c.t << " " << c.r << " " << c.b);
        auto s = fresh();
        s->set_color(6);
        s->rectangle(c.l, c.t, c.r, c.b);
        EXPECT_SCREEN(*s, only(
                              [&](int x, int y) {
                                  bool across = (y == c.t || y == c.b) && x >= c.l && x <= c.r;
                                  bool down = (x == c.l || x == c.r) && y >= c.t && y <= c.b;
                                  return across || down;
                              },
                              6));
    }
}

TEST(Surface, StraightLinesIncludeBothEndsInEitherDirection) {
    struct Case {
        int x1, y1, x2, y2;
    };
    // The lines between INT_MIN and INT_MAX are 2^32 - 1 steps long, more than an int holds, and a
    // line that misses the screen must leave it black.
    const Case cases[] = {
        {10, 10, 20, 10},
        {20, 10, 10, 10},
        {30, 5, 30, 50},
        {30, 50, 30, 5},
        {7, 7, 7, 7},
        {0, 0, 50, 50},
        {50, 50, 0, 0},
        {50, 0, 0, 50},
        {-100, 100, 100, 100},
        {320, INT_MIN, 320, INT_MAX},
        {INT_MAX, 240, INT_MIN, 240},
        {-100, -100, 100, 100},
        {-10, -10, -1, -1},
        {700, 0, 800, 0},
        {0, 480, 639, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "line " << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2);
        auto s = fresh();
        s->line(c.x1, c.y1, c.x2, c.y2);
        // Level, upright and 45-degree lines have exactly one ideal pixel per step.
        const long long dx = static_cast<long long>(c.x2) - c.x1, dy = static_cast<long long>(c.y2) - c.y1;
        const long long n = std::max(std::llabs(dx), std::llabs(dy));
        const int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0, sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
        EXPECT_SCREEN(*s, only(
                              [&](int x, int y) {
                                  // k is how many steps the pixel lies from the first end, taken
                                  // along x, or along y for an upright line. From (50, 0) to (0,
                                  // 50), pixel (40, 10) has k = 10, and 50 - 10 and 0 + 10 give it
                                  // back. A single point has both signs 0, so k is 0 and the last
                                  // two tests keep just that point.
                                  long long k = sx != 0 ? (x - static_cast<long long>(c.x1)) * sx
                                                        : (y - static_cast<long long>(c.y1)) * sy;
                                  return k >= 0 && k <= n && c.x1 + sx * k == x && c.y1 + sy * k == y;
                              },
                              15));
    }
}

// A sloping line has one pixel per step of its longer axis, each within half
// a pixel of the ideal line, end points included: however far off the screen
// its ends lie.
TEST(Surface, SlopingLinesFollowTheIdealLineAcrossTheScreen) {
    struct Case {
        int x1, y1, x2, y2;
    };
    const Case cases[] = {
        {3, 7, 200, 90},
        {100, 300, 90, 10},
        {639, 0, 0, 479},
        {10, 10, 13, 400},
        {-100000, -50, 100000, 529},
        {300, INT_MIN, 340, INT_MAX},
        {INT_MIN, 479, INT_MAX, 0},
        {-5000, 100, 5000, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "line " << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2);
        auto s = fresh();
        s->line(c.x1, c.y1, c.x2, c.y2);
        // Widened before subtracting, since INT_MAX - INT_MIN overflows an int.
        const double dx = static_cast<double>(c.x2) - c.x1, dy = static_cast<double>(c.y2) - c.y1;
        const bool x_major = std::fabs(dx) >= std::fabs(dy);
        const int steps = x_major ? W : H, across = x_major ? H : W;
        int drawn = 0;
        for (int major = 0; major < steps; major++) {
            double lo = x_major ? std::min(c.x1, c.x2) : std::min(c.y1, c.y2);
            double hi = x_major ? std::max(c.x1, c.x2) : std::max(c.y1, c.y2);
            std::vector<int> hits;
            for (int minor = 0; minor < across; minor++)
                if (s->get_pixel(x_major ? major : minor, x_major ? minor : major) != 0) hits.push_back(minor);
            drawn += static_cast<int>(hits.size());
            // Where the ideal line is at this step. For 3, 7 to 200, 90 at x = 100 it is 7 + 83 *
            // 97 / 197 = 47.87, so only row 48 is near enough. The divisor is not 0, as each case
            // slopes and this is its longer axis.
            double ideal = x_major ? c.y1 + dy * (major - static_cast<double>(c.x1)) / dx
                                   : c.x1 + dx * (major - static_cast<double>(c.y1)) / dy;
            // The half-pixel margin matches rounding: an ideal of -0.4 belongs to pixel 0, one of
            // -0.6 to a pixel off the screen.
            bool on_screen = major >= lo && major <= hi && ideal > -0.5 && ideal < across - 0.5;
            if (!on_screen) {
                EXPECT_LE(hits.size(), 1u) << "step " << major;
                continue;
            }
            ASSERT_EQ(hits.size(), 1u) << "step " << major;
            EXPECT_LE(std::fabs(hits[0] - ideal), 0.5 + 1e-6) << "step " << major << " ideal " << ideal;
        }
        EXPECT_GT(drawn, 0);
    }
    auto s = fresh();
    s->line(3, 7, 200, 90);
    EXPECT_EQ(s->get_pixel(3, 7), 15);
    EXPECT_EQ(s->get_pixel(200, 90), 15);
}

// Clipping leaves the visible part of a shape exactly as it is when the whole
// shape is on the screen: the shape drawn wholly on screen, then moved so that
// part of it leaves, must show the same pixels, moved.
TEST(Surface, ClippingKeepsTheVisiblePixelsOfAShapeInPlace) {
    struct Case {
        const char* what;
        std::function<void(Surface&, int, int)> draw;  // drawn moved by (dx, dy)
        int dx, dy;
    };
    auto line = [](int x1, int y1, int x2, int y2) {
        return [=](Surface& s, int dx, int dy) { s.line(x1 + dx, y1 + dy, x2 + dx, y2 + dy); };
    };
    auto circle = [](int x, int y, int r) { return [=](Surface& s, int dx, int dy) { s.circle(x + dx, y + dy, r); }; };
    const Case cases[] = {
        {"line off the left", line(20, 10, 620, 200), -320, 0},
        {"line off the top", line(20, 10, 620, 470), 0, -235},
        {"steep line off the bottom", line(300, 5, 330, 470), 0, 300},
        {"line off two sides", line(5, 3, 630, 477), 317, -241},
        {"circle off the left", circle(200, 240, 150), -250, 0},
        {"circle off a corner", circle(320, 240, 200), 300, 250},
        {"circle with its centre off screen", circle(320, 240, 230), -330, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto whole = fresh();
        c.draw(*whole, 0, 0);
        auto moved = fresh();
        c.draw(*moved, c.dx, c.dy);
        // Looks up where the pixel was before the move. Places off the whole picture read as 0,
        // which is right because the unmoved shapes fit on the screen.
        EXPECT_SCREEN(*moved, [&](int x, int y) { return whole->get_pixel(x - c.dx, y - c.dy); });
    }
}

TEST(Surface, CircleGoesThroughItsFourExtremesAndLeavesItsCentre) {
    struct Case {
        int x, y, r;
    };
    // These circles lie wholly on the screen, which the mirror checks rely on: a mirrored pixel
    // off the screen would read 0.
    for (Case c : {Case{320, 240, 5}, Case{300, 100, 5}, Case{100, 100, 50}, Case{320, 240, 1}, Case{320, 240, 239}}) {
        SCOPED_TRACE(::testing::Message() << "circle " << c.x << " " << c.y << " " << c.r);
        auto s = fresh();
        s->set_color(1);
        s->circle(c.x, c.y, c.r);
        EXPECT_EQ(s->get_pixel(c.x + c.r, c.y), 1);
        EXPECT_EQ(s->get_pixel(c.x - c.r, c.y), 1);
        EXPECT_EQ(s->get_pixel(c.x, c.y + c.r), 1);
        EXPECT_EQ(s->get_pixel(c.x, c.y - c.r), 1);
        EXPECT_EQ(s->get_pixel(c.x, c.y), 0);
        // An outline: mirrored across both axes, every pixel within a pixel of
        // the true circle, and closed (each pixel touches two others).
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                if (s->get_pixel(x, y) == 0) continue;
                ASSERT_EQ(s->get_pixel(2 * c.x - x, y), 1) << x << "," << y;
                ASSERT_EQ(s->get_pixel(x, 2 * c.y - y), 1) << x << "," << y;
                ASSERT_LT(std::fabs(std::hypot(x - c.x, y - c.y) - c.r), 1.0) << x << "," << y;
                // Counts the eight pixels around this one, leaving out the pixel itself. Even
                // radius 1 can pass: its four pixels each touch two others at a corner.
                int neighbours = 0;
                for (int ny = -1; ny <= 1; ny++)
                    for (int nx = -1; nx <= 1; nx++) neighbours += (nx || ny) && s->get_pixel(x + nx, y + ny) != 0;
                ASSERT_GE(neighbours, 2) << x << "," << y;
            }
    }
}

// The outline is the nearest pixel to the true circle: over each offset a of
// the first octant (a <= b), b = round(sqrt(r^2 - a^2)), mirrored eight ways.
// Every radius up to 260 at centres inside, on and beyond the edges, so that a
// stepping rule that drifts by one pixel anywhere shows.
TEST(Surface, CircleIsTheNearestPixelOutlineAtEveryRadius) {
    struct Centre {
        int x, y;
    };
    const Centre centres[] = {{320, 240}, {0, 0}, {639, 479}, {-90, 200}, {700, 30}, {200, -150}, {500, 600}};
    for (const Centre c : centres)
        for (int r = 0; r <= 260; r++) {
            std::vector<std::uint8_t> want(static_cast<std::size_t>(W) * H);
            // b falls as a grows, so the loop can stop once a passes b: the rest is the swapped
            // pair. For r = 5 the pairs are (0, 5), (1, 5), (2, 5) and (3, 4); a = 4 gives b = 3
            // and ends it. Radius 0 gives the centre alone.
            for (int a = 0; a <= r; a++) {
                const int b =
                    static_cast<int>(std::lround(std::sqrt(static_cast<double>(r) * r - static_cast<double>(a) * a)));
                if (a > b) break;
                for (const auto& [dx, dy] : {std::pair{a, b}, std::pair{b, a}})
                    for (const int sx : {-1, 1})
                        for (const int sy : {-1, 1}) {
                            const int x = c.x + sx * dx, y = c.y + sy * dy;
                            if (x >= 0 && x < W && y >= 0 && y < H) want[static_cast<std::size_t>(y) * W + x] = 9;
                        }
            }
            auto s = fresh();
            s->set_color(9);
            s->circle(c.x, c.y, r);
            const bool same = std::equal(want.begin(), want.end(), s->pixels());
            ASSERT_TRUE(same) << "circle " << c.x << " " << c.y << " " << r << ": "
                              << ::testing::PrintToString(differences(
                                     *s, [&](int x, int y) { return want[static_cast<std::size_t>(y) * W + x]; }));
        }
}

TEST(Surface, HugeCirclesDrawOnlyTheirVisibleArc) {
    struct Case {
        int x, y, r;
        bool touches;
    };
    // A circle far off to one side touches when its nearest extreme reaches the screen: INT_MIN +
    // INT_MAX is -1, one column short, while INT_MIN + 10 + INT_MAX is 9. With the centre at 320,
    // 240 and a huge radius the screen lies wholly inside the outline, so nothing shows.
    const Case cases[] = {
        {320, 240, 100000, false},          {320, 240, INT_MAX, false},         {-100000, 240, 100000, true},
        {INT_MIN, 240, INT_MAX, false},     {INT_MIN + 10, 240, INT_MAX, true}, {320, 100479, 100000, true},
        {INT_MAX, INT_MAX, INT_MAX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "circle " << c.x << " " << c.y << " " << c.r);
        auto s = fresh();
        s->circle(c.x, c.y, c.r);
        int drawn = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                if (s->get_pixel(x, y)) {
                    drawn++;
                    // The casts come before the subtraction, as x - INT_MIN does not fit an int.
                    ASSERT_LT(std::fabs(std::hypot(static_cast<double>(x) - c.x, static_cast<double>(y) - c.y) - c.r),
                              1.0)
                        << x << "," << y;
                }
        EXPECT_EQ(drawn > 0, c.touches);
    }
    // The extreme points of a circle far off the left edge and below the bottom.
    auto s = fresh();
    s->circle(-100000, 240, 100000);
    s->circle(320, 100479, 100000);
    EXPECT_EQ(s->get_pixel(0, 240), 15);
    EXPECT_EQ(s->get_pixel(320, 479), 15);
}

// A character is drawn whole or, when its cell is not wholly on the screen,
// not at all; the characters that fit are drawn as usual.
TEST(Surface, TextPaintsOnlyGlyphPixelsOfCharactersWhollyOnTheScreen) {
    struct Case {
        int x, y;
        std::string s;
    };
    // A cell is 8 pixels wide, so at x = 628 the F takes 628 to 635 and the i, from 636 to 643, is
    // dropped. At -8000 the thousand dots end just left of the screen and # starts at 0; at -7999
    // the last dot would cover -7 to 0 and is dropped, and # starts at 1. At y = 472 the last
    // pixel row is 479, at 473 it is 480.
    const Case cases[] = {
        {0, 0, "Ab~"},
        {13, 7, "Finish"},
        {628, 100, "Finish"},
        {-4, -3, "XY"},
        {-4, 10, "XY"},
        {-8, 10, "XY"},
        {100, -1, "top"},
        {100, 472, "bottom"},
        {100, 473, "bottom"},
        {632, 472, "Qz"},
        {636, 476, "Qz"},
        {-100, 0, "gone"},
        {640, 0, "gone"},
        {0, 480, "gone"},
        {-8000, 200, std::string(1000, '.') + "#@"},
        {-7999, 200, std::string(1000, '.') + "#@"},
        {600, 300, std::string(10000, 'W')},
        {20, 20,
         std::string("\x01\x7f\xc8\xff"
                     "ok",
                     6)},
        {INT_MAX - 3, 0, std::string(100, 'M')},
        {INT_MIN, INT_MIN, "M"},
        {INT_MIN, 0, std::string(100, 'M')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "outtextxy " << c.x << " " << c.y << " (" << c.s.size() << " chars)");
        auto s = fresh();
        // On a ground of 2, a text call that painted the gaps in its glyphs black would show.
        s->set_fill(1, 2);
        s->bar(0, 0, 639, 479);
        s->set_color(14);
        s->text(c.x, c.y, c.s);
        EXPECT_SCREEN(*s, [&](int x, int y) {
            long long dx = static_cast<long long>(x) - c.x, dy = static_cast<long long>(y) - c.y;
            if (dx < 0 || dy < 0 || dy > 7 || dx / 8 >= static_cast<long long>(c.s.size())) return 2;
            // The left column of the character this pixel falls in. For Finish at 628, x = 637
            // gives dx = 9 and cell 636, whose right column 643 is off the screen, so the ground
            // is expected.
            const long long cell_x = x - dx % 8;
            if (cell_x < 0 || cell_x + 7 > W - 1 || c.y < 0 || static_cast<long long>(c.y) + 7 > H - 1) return 2;
            unsigned char ch = static_cast<unsigned char>(c.s[static_cast<std::size_t>(dx / 8)]);
            return glyph_bit(ch, static_cast<int>(dx % 8), static_cast<int>(dy)) ? 14 : 2;
        });
    }
}

TEST(Surface, ConsoleTextFillsWholeCellsAtTheCursor) {
    auto s = fresh();
    s->set_fill(1, 4);
    s->bar(0, 0, 639, 479);
    s->set_color(1);
    // Row 1 first reads there; the return goes back to column 0, Th overwrites two cells, two
    // backspaces step back without erasing, and W makes it Where. A newline also goes to column 0,
    // which puts end at the start of row 3.
    for (char c : std::string("Hi\nthere\rTh\b\bW\n\nend")) s->console_put(c);
    std::vector<std::pair<std::pair<int, int>, char>> cells = {
        {{0, 0}, 'H'}, {{1, 0}, 'i'}, {{0, 1}, 'W'}, {{1, 1}, 'h'},
        {{2, 1}, 'e'}, {{4, 1}, 'e'}, {{0, 3}, 'e'}, {{2, 3}, 'd'},
    };
    for (auto [at, c] : cells) {
        auto faults = cell_faults(*s, at.first, at.second, c);
        EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    }
    // Untouched cells keep what was drawn before; the cursor is left after "end".
    EXPECT_EQ(s->get_pixel(2 * 8 + 3, 0 * 16 + 3), 4);
    EXPECT_EQ(s->get_pixel(0, 2 * 16), 4);
    EXPECT_EQ(s->get_pixel(0, 4 * 16), 4) << "nothing below the fourth row";
    s->console_put('!');
    EXPECT_TRUE(cell_faults(*s, 3, 3, '!').empty());
    // Console text comes out in 15 and neither uses nor changes the drawing colour.
    EXPECT_EQ(s->color(), 1);
}

TEST(Surface, ConsoleTextWrapsAtEightyColumnsAndScrollsTheScreen) {
    auto s = fresh();
    s->set_color(4);
    // A mark in text row 6, which gets no characters, so that the scroll can be seen to move drawn
    // pixels as well as text.
    s->put_pixel(5, 100, 4);
    for (int i = 0; i < 80; i++) s->console_put('a');
    s->console_put('b');  // column 81 starts row 1
    EXPECT_TRUE(cell_faults(*s, 79, 0, 'a').empty());
    EXPECT_TRUE(cell_faults(*s, 0, 1, 'b').empty());

    // Down to the last of 30 rows, then one more line: everything moves up
    // one row of 16 pixels.
    for (int i = 0; i < 28; i++) s->console_put('\n');
    s->console_put('y');
    EXPECT_TRUE(cell_faults(*s, 0, 29, 'y').empty());
    s->console_put('\n');
    s->console_put('z');
    EXPECT_TRUE(cell_faults(*s, 0, 0, 'b').empty());
    EXPECT_TRUE(cell_faults(*s, 0, 28, 'y').empty());
    EXPECT_TRUE(cell_faults(*s, 0, 29, 'z').empty());
    EXPECT_TRUE(cell_faults(*s, 1, 29, ' ').empty());
    // The mark moved from y = 100 to 100 - 16 = 84, and its old place took what was below it,
    // which was black.
    EXPECT_EQ(s->get_pixel(5, 84), 4);
    EXPECT_EQ(s->get_pixel(5, 100), 0);

    s->clear();
    // clear() also sends the cursor home: otherwise the c would land in the bottom row.
    s->console_put('c');
    EXPECT_TRUE(cell_faults(*s, 0, 0, 'c').empty());
}

// A whole text written at once leaves the picture and the cursor that writing
// it byte by byte leaves, however far it scrolls (it scrolls once).
TEST(Surface, ConsoleTextAtOnceIsTheSameAsByteByByte) {
    std::string many_lines;
    for (int i = 0; i < 45; ++i) many_lines += "line " + std::to_string(i) + "\n";
    // The texts reach the bottom in different ways: by newlines, by wrapping, and with far more
    // lines than the 30 rows. After the > written below, 79 q fill the 80 columns exactly, so the
    // newline then comes right at the edge.
    const std::string cases[] = {
        "",
        "short",
        std::string(29, '\n') + "bottom\nand one more",
        many_lines,
        std::string(80 * 31 + 7, 'w'),  // wraps past the bottom
        std::string(30, '\n'),
        std::string(1000, '\n') + "end",
        "tab\tstop\rback\b\bspace\a\n" + many_lines + "x\ry\b\bz",
        std::string(79, 'q') + "\n" + std::string(80, 'r') + "\n\n",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        for (const int start_row : {0, 17, 29}) {
            auto once = fresh();
            auto bytes = fresh();
            for (auto* s : {once.get(), bytes.get()}) {
                s->set_fill(1, 4);
                s->bar(100, 50, 400, 470);  // a picture under the text
                for (int i = 0; i < start_row; ++i) s->console_put('\n');
                s->console_put('>');
            }
            once->console_write(text);
            for (const char c : text) bytes->console_put(c);
            // The cursor: the next byte lands in the same cell.
            once->console_put('#');
            bytes->console_put('#');
            EXPECT_TRUE(std::equal(once->pixels(), once->pixels() + 640 * 480, bytes->pixels())) << start_row;
        }
    }
}

// Every primitive with arguments at and around the ends of int: no write
// outside the pixels (the sanitizers watch the heap around them, the checks
// below the drawing state after them), no overflow, and only palette indices
// on the screen.
TEST(Surface, ExtremeArgumentsStayInsideTheScreen) {
    const int v[] = {INT_MIN, INT_MIN + 1, -100000, -1, 0, 1, 319, 639, 640, 100000, INT_MAX - 1, INT_MAX};
    const int colours[] = {INT_MIN, -1, 0, 15, 16, INT_MAX};
    const std::string strings[] = {"", "A", std::string(1000, 'W'), std::string("\x80\xff\x01\x7f", 4)};
    // One surface serves the whole test, so damage from an earlier call is still there for the
    // later checks.
    auto s = fresh();
    // The colour must read back as its low four bits, so -1 gives 15 and 16 gives 0. An ASSERT in
    // here leaves only the lambda: the failure is recorded and the loops go on.
    auto state_intact = [&](int colour) {
        ASSERT_EQ(s->color(), colour & 15);
        ASSERT_GE(s->fill_color(), 0);
        ASSERT_LE(s->fill_color(), 15);
    };
    for (int c : colours) {
        s->set_color(c);
        s->set_fill(1, c);
        s->set_fill(c, c);
        state_intact(c);
    }
    s->set_color(7);
    s->set_fill(1, 9);
    for (int a : v)
        for (int b : v) {
            for (int c : colours) s->put_pixel(a, b, c);
            ASSERT_GE(s->get_pixel(a, b), 0);
            ASSERT_LE(s->get_pixel(a, b), 15);
            for (const std::string& t : strings) s->text(a, b, t);
            for (int r : v) s->circle(a, b, r);
            for (int c : v)
                for (int d : v) {
                    s->line(a, b, c, d);
                    s->bar(a, b, c, d);
                    s->rectangle(a, b, c, d);
                }
            state_intact(7);
        }
    // The cast keeps the low byte, so the run passes through all 256 byte values 78 times, control
    // characters included, and scrolls.
    for (int i = 0; i < 20000; i++) s->console_put(static_cast<char>(i));
    state_intact(7);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) ASSERT_LE(s->pixels()[y * W + x], 15) << x << "," << y;
}

}  // namespace
