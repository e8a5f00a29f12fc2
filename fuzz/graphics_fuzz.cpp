// Every drawing operation with any arguments, each on a black screen: the
// pixels it paints lie where the operation may paint (its rectangle, its
// line's box, its circle's box, its text's cells), and the points it must
// paint (end points, corners, the circle's four axis points) are painted
// whenever they are on the screen. The sanitizers see any write off the
// pixels.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "picture/surface.h"

using vgalab::Surface;

namespace {

constexpr int W = Surface::width;
constexpr int H = Surface::height;

int coordinate(FuzzedDataProvider& in) {
    // Mostly near the screen, where edges and clipping are; sometimes anywhere.
    if (in.ConsumeIntegralInRange(0, 3) == 0) return in.ConsumeIntegral<int>();
    return in.ConsumeIntegralInRange(-700, 1400);
}

bool on_screen(long long x, long long y) { return x >= 0 && x < W && y >= 0 && y < H; }

// Every painted pixel (not 0) satisfies `allowed`.
template <typename Allowed>
void only_where(const Surface& s, const char* what, Allowed allowed) {
    // Whole rows of black are passed over at once.
    static const std::uint8_t black[W] = {};
    const std::uint8_t* p = s.pixels();
    for (int y = 0; y < H; ++y) {
        if (std::memcmp(p + y * W, black, W) == 0) continue;
        for (int x = 0; x < W; ++x)
            if (p[y * W + x] != 0) FUZZ_CHECK(allowed(x, y), "%s painted (%d, %d)", what, x, y);
    }
}

void painted(const Surface& s, const char* what, long long x, long long y, int colour) {
    if (!on_screen(x, y)) return;
    FUZZ_CHECK(s.get_pixel(static_cast<int>(x), static_cast<int>(y)) == colour, "%s left (%lld, %lld) unpainted", what,
               x, y);
}

bool within(long long v, long long a, long long b) { return v >= std::min(a, b) && v <= std::max(a, b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    for (int op = 0; op < 3 && in.remaining_bytes() > 0; ++op) {
        static Surface s;  // 300 KB: kept rather than made on the stack each time
        s.reset();
        const int colour = in.ConsumeIntegralInRange(1, 15);
        s.set_color(colour);
        s.set_fill(1, colour);
        const long long a = coordinate(in), b = coordinate(in), c = coordinate(in), d = coordinate(in);
        switch (in.ConsumeIntegralInRange(0, 5)) {
        case 0:
            s.bar(int(a), int(b), int(c), int(d));
            for (int y = 0; y < H; ++y) {
                const std::uint8_t* p = s.pixels() + y * W;
                for (int x = 0; x < W; ++x)
                    if ((p[x] == colour) != (x >= a && x <= c && y >= b && y <= d))
                        FUZZ_CHECK(false, "bar %lld %lld %lld %lld at (%d, %d)", a, b, c, d, x, y);
            }
            break;
        case 1:
            s.put_pixel(int(a), int(b), colour);
            only_where(s, "putpixel", [&](int x, int y) { return x == a && y == b; });
            painted(s, "putpixel", a, b, colour);
            FUZZ_CHECK(s.get_pixel(int(a), int(b)) == (on_screen(a, b) ? colour : 0), "getpixel");
            break;
        case 2:
            s.line(int(a), int(b), int(c), int(d));
            only_where(s, "line", [&](int x, int y) { return within(x, a, c) && within(y, b, d); });
            painted(s, "line", a, b, colour);
            painted(s, "line", c, d, colour);
            if (a == c || b == d)  // straight: every pixel between the ends
                for (long long t = 0; t <= std::max(std::abs(c - a), std::abs(d - b)) && t < 2000; ++t)
                    painted(s, "straight line", a == c ? a : std::min(a, c) + t, b == d ? b : std::min(b, d) + t,
                            colour);
            break;
        case 3:
            s.rectangle(int(a), int(b), int(c), int(d));
            only_where(s, "rectangle", [&](int x, int y) {
                return within(x, a, c) && within(y, b, d) && (x == a || x == c || y == b || y == d);
            });
            for (auto [x, y] : {std::pair{a, b}, {c, b}, {a, d}, {c, d}}) painted(s, "rectangle corner", x, y, colour);
            break;
        case 4: {
            const long long r = in.ConsumeBool() ? c : c % 400;
            s.circle(int(a), int(b), int(r));
            if (r < 0) {
                only_where(s, "circle of negative radius", [](int, int) { return false; });
                break;
            }
            only_where(s, "circle", [&](int x, int y) { return within(x, a - r, a + r) && within(y, b - r, b + r); });
            for (auto [x, y] : {std::pair{a + r, b}, {a - r, b}, {a, b + r}, {a, b - r}})
                painted(s, "circle", x, y, colour);
            if (r > 0 && on_screen(a, b)) FUZZ_CHECK(s.get_pixel(int(a), int(b)) == 0, "circle painted its centre");
            break;
        }
        case 5: {
            const std::string text = in.ConsumeRandomLengthString(100);
            s.text(int(a), int(b), text);
            // Only inside the cells of characters wholly on the screen.
            only_where(s, "outtextxy", [&](int x, int y) {
                if (y < b || y >= b + 8 || x < a) return false;
                const long long cell = (x - a) / 8;
                const long long left = a + 8 * cell;
                return cell < static_cast<long long>(text.size()) && left >= 0 && left + 7 < W && b >= 0 && b + 7 < H;
            });
            break;
        }
        }
    }
    return 0;
}
