#include "picture/surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "picture/font8x16.h"
#include "picture/font8x8.h"

namespace vgalab {

namespace {

// Console text on the graphics screen uses 8x16 cells, as the PC's video
// firmware did in this mode: 80 columns by 30 rows.
constexpr int cell_width = 8;
constexpr int cell_height = 16;
constexpr int text_columns = Surface::width / cell_width;
constexpr int text_rows = Surface::height / cell_height;

// round(sqrt(n)) for 0 <= n < 2^63, exactly.
std::int64_t rounded_sqrt(std::int64_t n) {
    auto s = static_cast<std::int64_t>(std::sqrt(static_cast<double>(n)));
    while (s > 0 && s * s > n) --s;
    while ((s + 1) * (s + 1) <= n) ++s;
    // s = floor(sqrt(n)); round up when n lies past (s + 1/2)^2 = s^2 + s + 1/4.
    return n - s * s > s ? s + 1 : s;
}

// Calls emit(a, b) for lo <= a <= hi as long as a <= b, where b is the rounded
// height round(sqrt(r^2 - a^2)) of the circle over a: one octant. b is stepped
// in integers (the midpoint way): it is the b >= 1 with b^2 - b < r^2 - a^2 <=
// b^2 + b, kept by d = r^2 - a^2 - (b^2 - b) > 0 as a grows.
template <typename Emit>
void circle_octant(std::int64_t lo, std::int64_t hi, std::int64_t r, Emit emit) {
    if (lo > r) return;
    std::int64_t b = lo == 0 ? r : rounded_sqrt(r * r - lo * lo);
    std::int64_t d = (r * r - lo * lo) - b * b + b;
    for (std::int64_t a = lo; a <= hi && a <= b; ++a) {
        emit(a, b);
        d -= 2 * a + 1;
        while (d <= 0 && b > 0) {
            d += 2 * b - 2;
            --b;
        }
    }
}

// The offsets |v - centre| for v in [0, limit]: one interval.
void offset_range(std::int64_t centre, std::int64_t limit, std::int64_t& lo, std::int64_t& hi) {
    if (centre < 0) {
        lo = -centre;
        hi = limit - centre;
    } else if (centre > limit) {
        lo = centre - limit;
        hi = centre;
    } else {
        lo = 0;
        hi = std::max(centre, limit - centre);
    }
}

}  // namespace

void Surface::touch_rows(long long top, long long bottom) {
    const std::uint64_t generation = ++m_screen.generation;
    top = std::max(top, 0LL);
    bottom = std::min(bottom, static_cast<long long>(height - 1));
    for (long long y = top; y <= bottom; ++y) m_screen.row_generation[static_cast<std::size_t>(y)] = generation;
}

void Surface::reset() {
    m_screen.pixels.fill(0);
    m_color = 15;
    m_fill_color = 15;
    m_text_col = m_text_row = 0;
    touch_rows(0, height - 1);
}

void Surface::clear() {
    m_screen.pixels.fill(0);
    console_home();
    touch_rows(0, height - 1);
}

void Surface::set_fill(int pattern, int color) {
    // Only solid fills are drawn; the empty pattern fills with the background.
    m_fill_color = pattern == 0 ? 0 : (color & 15);
}

void Surface::fill_rect(long long left, long long top, long long right, long long bottom, int color) {
    touch_rows(top, bottom);
    left = std::max(left, 0LL);
    top = std::max(top, 0LL);
    right = std::min(right, static_cast<long long>(width - 1));
    bottom = std::min(bottom, static_cast<long long>(height - 1));
    if (left > right || top > bottom) return;
    const auto span = static_cast<std::size_t>(right - left + 1);
    if (span == width) {
        // Whole rows are one run of memory: one memset instead of one a row.
        std::memset(&m_screen.pixels[static_cast<std::size_t>(top) * width], color,
                    static_cast<std::size_t>(bottom - top + 1) * width);
        return;
    }
    for (long long y = top; y <= bottom; ++y)
        std::memset(&m_screen.pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(left)], color,
                    span);
}

void Surface::bar(int left, int top, int right, int bottom) { fill_rect(left, top, right, bottom, m_fill_color); }

void Surface::rectangle(int left, int top, int right, int bottom) {
    line(left, top, right, top);
    line(right, top, right, bottom);
    line(right, bottom, left, bottom);
    line(left, bottom, left, top);
}

void Surface::line(int x1, int y1, int x2, int y2) {
    if (y1 == y2) {
        fill_rect(std::min(x1, x2), y1, std::max(x1, x2), y1, m_color);
        return;
    }
    if (x1 == x2) {
        fill_rect(x1, std::min(y1, y2), x1, std::max(y1, y2), m_color);
        return;
    }
    touch_rows(std::min(y1, y2), std::max(y1, y2));
    // Step k of the major axis (0..n) plots minor offset floor((2k*m + n) / 2n):
    // the nearest pixel, halves rounded away from the start. Only the steps
    // whose major coordinate lies on the screen are visited, so any int
    // arguments cost at most one screen width of work.
    const std::int64_t dx = static_cast<std::int64_t>(x2) - x1;
    const std::int64_t dy = static_cast<std::int64_t>(y2) - y1;
    const bool x_major = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t major0 = x_major ? x1 : y1, minor0 = x_major ? y1 : x1;
    const std::int64_t dmajor = x_major ? dx : dy, dminor = x_major ? dy : dx;
    const std::int64_t n = std::llabs(dmajor), m = std::llabs(dminor);
    const int smajor = dmajor > 0 ? 1 : -1, sminor = dminor > 0 ? 1 : -1;
    const std::int64_t limit = (x_major ? width : height) - 1;

    std::int64_t kmin, kmax;
    if (smajor > 0) {
        kmin = std::max<std::int64_t>(0, -major0);
        kmax = std::min<std::int64_t>(n, limit - major0);
    } else {
        kmin = std::max<std::int64_t>(0, major0 - limit);
        kmax = std::min<std::int64_t>(n, major0);
    }
    if (kmin > kmax) return;

    const std::int64_t two_n = 2 * n, two_m = 2 * m;
    const __int128 start = static_cast<__int128>(2) * kmin * m + n;
    std::int64_t q = static_cast<std::int64_t>(start / two_n);
    std::int64_t r = static_cast<std::int64_t>(start % two_n);
    for (std::int64_t k = kmin; k <= kmax; ++k) {
        const std::int64_t major = major0 + smajor * k;
        const std::int64_t minor = minor0 + sminor * q;
        if (x_major)
            plot(static_cast<int>(major), minor < INT32_MIN || minor > INT32_MAX ? -1 : static_cast<int>(minor),
                 m_color);
        else
            plot(minor < INT32_MIN || minor > INT32_MAX ? -1 : static_cast<int>(minor), static_cast<int>(major),
                 m_color);
        r += two_m;
        if (r >= two_n) {
            r -= two_n;
            ++q;
        }
    }
}

void Surface::circle(int cx, int cy, int radius) {
    touch_rows(static_cast<long long>(cy) - radius, static_cast<long long>(cy) + radius);
    if (radius < 0) return;
    if (radius == 0) {
        plot(cx, cy, m_color);
        return;
    }
    // One octant (a from 0 while a <= b) gives the other seven by symmetry;
    // b is the rounded height of the circle over a. Only offsets that can land
    // on the screen are visited, so a huge radius costs no more than a small one.
    if (cx >= radius && cy >= radius && cx < width - radius && cy < height - radius) {
        // Wholly on the screen: the eight mirrored pixels of each step need no clipping.
        const auto c = static_cast<std::uint8_t>(m_color);
        std::uint8_t* centre = &m_screen.pixels[static_cast<std::size_t>(cy) * width + static_cast<std::size_t>(cx)];
        circle_octant(0, radius, radius, [=](std::int64_t a, std::int64_t b) {
            const std::ptrdiff_t ax = a, bx = b, ay = a * width, by = b * width;
            centre[by + ax] = c, centre[by - ax] = c, centre[-by + ax] = c, centre[-by - ax] = c;
            centre[ay + bx] = c, centre[ay - bx] = c, centre[-ay + bx] = c, centre[-ay - bx] = c;
        });
        return;
    }
    auto put4 = [this](std::int64_t x1, std::int64_t x2, std::int64_t y1, std::int64_t y2) {
        const bool in_x1 = static_cast<std::uint64_t>(x1) < width, in_x2 = static_cast<std::uint64_t>(x2) < width;
        const int c = m_color;
        if (static_cast<std::uint64_t>(y1) < height) {
            std::uint8_t* row = &m_screen.pixels[static_cast<std::size_t>(y1) * width];
            if (in_x1) row[x1] = static_cast<std::uint8_t>(c);
            if (in_x2) row[x2] = static_cast<std::uint8_t>(c);
        }
        if (static_cast<std::uint64_t>(y2) < height) {
            std::uint8_t* row = &m_screen.pixels[static_cast<std::size_t>(y2) * width];
            if (in_x1) row[x1] = static_cast<std::uint8_t>(c);
            if (in_x2) row[x2] = static_cast<std::uint8_t>(c);
        }
    };
    std::int64_t lo, hi;
    offset_range(cx, width - 1, lo, hi);  // a as a horizontal offset: (cx +- a, cy +- b)
    circle_octant(lo, hi, radius, [&](std::int64_t a, std::int64_t b) { put4(cx + a, cx - a, cy + b, cy - b); });
    offset_range(cy, height - 1, lo, hi);  // a as a vertical offset: (cx +- b, cy +- a)
    circle_octant(lo, hi, radius, [&](std::int64_t a, std::int64_t b) { put4(cx + b, cx - b, cy + a, cy - a); });
}

void Surface::text(int x, int y, std::string_view s) {
    touch_rows(y, static_cast<long long>(y) + 7);
    // Bitmap text draws a character only when its whole cell is on the screen;
    // one that would be cut at an edge is left out, the others are drawn.
    if (y < 0 || y > height - 8) return;
    const long long first = x < 0 ? (-static_cast<long long>(x) + 7) / 8 : 0;  // first cell with x0 >= 0
    for (auto i = static_cast<std::size_t>(first); i < s.size(); ++i) {
        const long long x0 = static_cast<long long>(x) + 8LL * static_cast<long long>(i);
        if (x0 > width - 8) break;
        const auto& rows = font8x8_glyph(static_cast<unsigned char>(s[i]));
        for (int row = 0; row < 8; ++row) {
            const unsigned bits = rows[row];
            if (bits == 0) continue;
            std::uint8_t* p =
                &m_screen.pixels[static_cast<std::size_t>(y + row) * width + static_cast<std::size_t>(x0)];
            for (int col = 0; col < 8; ++col)
                if (bits & (0x80u >> col)) p[col] = static_cast<std::uint8_t>(m_color);
        }
    }
}

void Surface::glyph_cell(int col, int row, unsigned char c) {
    touch_rows(row * cell_height, row * cell_height + cell_height - 1);
    const auto& rows = font8x16_glyph(c);
    for (int r = 0; r < cell_height; ++r) {
        std::uint8_t* p = &m_screen.pixels[static_cast<std::size_t>(row * cell_height + r) * width +
                                           static_cast<std::size_t>(col * cell_width)];
        for (int b = 0; b < cell_width; ++b) p[b] = (rows[r] & (0x80u >> b)) ? 15 : 0;
    }
}

namespace {

// Moves the text cursor over one byte of console text, rows counted on as if
// the screen never scrolled; true when the byte is drawn, at the cursor's
// place before the move.
bool console_step(char c, int& col, long long& row) {
    switch (c) {
    case '\n':
        col = 0;
        ++row;
        return false;
    case '\r': col = 0; return false;
    case '\b':
        if (col > 0) --col;
        return false;
    case '\a': return false;
    case '\t': col = std::min(text_columns - 1, (col / 8 + 1) * 8); return false;
    default:
        if (++col == text_columns) {
            col = 0;
            ++row;
        }
        return true;
    }
}

}  // namespace

void Surface::console_write(std::string_view text) {
    if (text.empty()) return;
    ++m_screen.generation;
    // The screen scrolls up one text row whenever the cursor passes the bottom,
    // as the old console did. Scrolling is a shift of every pixel, so the text
    // is laid out first, the screen is shifted once by all the rows it scrolls,
    // and each byte is drawn where that leaves it; one that would scroll off
    // again is not drawn. The picture is the same as scrolling row by row, and
    // a long text costs one shift instead of one a line.
    int col = m_text_col;
    long long row = m_text_row;
    for (const char c : text) console_step(c, col, row);
    const long long scroll = std::max(0LL, row - (text_rows - 1));
    if (scroll > 0) {
        constexpr auto row_bytes = static_cast<std::size_t>(width) * cell_height;
        auto& pixels = m_screen.pixels;
        const std::size_t moved = static_cast<std::size_t>(std::min<long long>(scroll, text_rows)) * row_bytes;
        std::memmove(pixels.data(), pixels.data() + moved, pixels.size() - moved);
        std::memset(pixels.data() + pixels.size() - moved, 0, moved);
        touch_rows(0, height - 1);
    }
    col = m_text_col;
    row = m_text_row;
    for (const char c : text) {
        const int at_col = col;
        const long long at_row = row - scroll;
        if (console_step(c, col, row) && at_row >= 0)
            glyph_cell(at_col, static_cast<int>(at_row), static_cast<unsigned char>(c));
    }
    m_text_col = col;
    m_text_row = static_cast<int>(row - scroll);
}

}  // namespace vgalab
