#include "picture/surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "picture/font8x8.h"

namespace vgalab {

namespace {

constexpr int text_columns = Surface::width / 8;
constexpr int text_rows = Surface::height / 8;

// round(sqrt(n)) for 0 <= n < 2^63, exactly.
std::int64_t rounded_sqrt(std::int64_t n) {
    auto s = static_cast<std::int64_t>(std::sqrt(static_cast<long double>(n)));
    while (s > 0 && s * s > n) --s;
    while ((s + 1) * (s + 1) <= n) ++s;
    // s = floor(sqrt(n)); round up when n lies past (s + 1/2)^2 = s^2 + s + 1/4.
    return n - s * s > s ? s + 1 : s;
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

void Surface::reset() {
    m_pixels.fill(0);
    m_color = 15;
    m_fill_color = 15;
    m_text_col = m_text_row = 0;
    ++m_generation;
}

void Surface::clear() {
    m_pixels.fill(0);
    console_home();
    ++m_generation;
}

void Surface::set_fill(int pattern, int color) {
    // Only solid fills are drawn; the empty pattern fills with the background.
    m_fill_color = pattern == 0 ? 0 : (color & 15);
}

void Surface::put_pixel(int x, int y, int color) {
    plot(x, y, color & 15);
    ++m_generation;
}

int Surface::get_pixel(int x, int y) const {
    if (static_cast<unsigned>(x) >= width || static_cast<unsigned>(y) >= height) return 0;
    return m_pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
}

void Surface::fill_rect(long long left, long long top, long long right, long long bottom, int color) {
    ++m_generation;
    left = std::max(left, 0LL);
    top = std::max(top, 0LL);
    right = std::min(right, static_cast<long long>(width - 1));
    bottom = std::min(bottom, static_cast<long long>(height - 1));
    if (left > right || top > bottom) return;
    const auto span = static_cast<std::size_t>(right - left + 1);
    if (span == width) {
        // Whole rows are one run of memory: one memset instead of one a row.
        std::memset(&m_pixels[static_cast<std::size_t>(top) * width], color,
                    static_cast<std::size_t>(bottom - top + 1) * width);
        return;
    }
    for (long long y = top; y <= bottom; ++y)
        std::memset(&m_pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(left)], color, span);
}

void Surface::bar(int left, int top, int right, int bottom) {
    fill_rect(left, top, right, bottom, m_fill_color);
}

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
    ++m_generation;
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
            plot(static_cast<int>(major), minor < INT32_MIN || minor > INT32_MAX ? -1 : static_cast<int>(minor), m_color);
        else
            plot(minor < INT32_MIN || minor > INT32_MAX ? -1 : static_cast<int>(minor), static_cast<int>(major), m_color);
        r += two_m;
        if (r >= two_n) {
            r -= two_n;
            ++q;
        }
    }
}

void Surface::circle(int cx, int cy, int radius) {
    ++m_generation;
    if (radius < 0) return;
    if (radius == 0) {
        plot(cx, cy, m_color);
        return;
    }
    // One octant (a from 0 while a <= b) gives the other seven by symmetry;
    // b is the rounded height of the circle over a. Only offsets that can land
    // on the screen are visited, so a huge radius costs no more than a small one.
    const std::int64_t r = radius, r2 = r * r;
    auto b_of = [&](std::int64_t a) { return rounded_sqrt(r2 - a * a); };
    std::int64_t amax = static_cast<std::int64_t>(static_cast<long double>(r) / std::sqrt(2.0L));
    while (amax > 0 && amax > b_of(amax)) --amax;
    while (amax + 1 <= r && amax + 1 <= b_of(amax + 1)) ++amax;

    auto put = [&](std::int64_t x, std::int64_t y) {
        if (x >= 0 && x < width && y >= 0 && y < height) plot(static_cast<int>(x), static_cast<int>(y), m_color);
    };
    std::int64_t lo, hi;
    offset_range(cx, width - 1, lo, hi);  // a as a horizontal offset: (cx +- a, cy +- b)
    for (std::int64_t a = lo; a <= std::min(hi, amax); ++a) {
        const std::int64_t b = b_of(a);
        put(cx + a, cy + b), put(cx - a, cy + b), put(cx + a, cy - b), put(cx - a, cy - b);
    }
    offset_range(cy, height - 1, lo, hi);  // a as a vertical offset: (cx +- b, cy +- a)
    for (std::int64_t a = lo; a <= std::min(hi, amax); ++a) {
        const std::int64_t b = b_of(a);
        put(cx + b, cy + a), put(cx - b, cy + a), put(cx + b, cy - a), put(cx - b, cy - a);
    }
}

void Surface::text(int x, int y, std::string_view s) {
    ++m_generation;
    if (y > height - 1 || static_cast<long long>(y) + 7 < 0) return;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const long long x0 = static_cast<long long>(x) + 8LL * static_cast<long long>(i);
        if (x0 > width - 1) break;
        if (x0 + 7 < 0) continue;
        const auto& rows = font8x8_glyph(static_cast<unsigned char>(s[i]));
        for (int row = 0; row < 8; ++row) {
            const unsigned bits = rows[row];
            if (bits == 0) continue;
            for (int col = 0; col < 8; ++col)
                if (bits & (0x80u >> col)) plot(static_cast<int>(x0 + col), y + row, m_color);
        }
    }
}

void Surface::glyph_cell(int col, int row, unsigned char c) {
    const auto& rows = font8x8_glyph(c);
    for (int r = 0; r < 8; ++r) {
        std::uint8_t* p = &m_pixels[static_cast<std::size_t>(row * 8 + r) * width + static_cast<std::size_t>(col * 8)];
        for (int b = 0; b < 8; ++b) p[b] = (rows[r] & (0x80u >> b)) ? 15 : 0;
    }
}

void Surface::console_put(char c) {
    ++m_generation;
    switch (c) {
    case '\n':
        m_text_col = 0;
        ++m_text_row;
        break;
    case '\r':
        m_text_col = 0;
        break;
    case '\b':
        if (m_text_col > 0) --m_text_col;
        break;
    case '\a':
        break;
    case '\t':
        m_text_col = std::min(text_columns - 1, (m_text_col / 8 + 1) * 8);
        break;
    default:
        glyph_cell(m_text_col, m_text_row, static_cast<unsigned char>(c));
        if (++m_text_col == text_columns) {
            m_text_col = 0;
            ++m_text_row;
        }
        break;
    }
    if (m_text_row == text_rows) {
        // Scroll the whole screen up by one text row, as the old console did.
        std::memmove(m_pixels.data(), m_pixels.data() + width * 8, static_cast<std::size_t>(width) * (height - 8));
        std::memset(m_pixels.data() + static_cast<std::size_t>(width) * (height - 8), 0, static_cast<std::size_t>(width) * 8);
        m_text_row = text_rows - 1;
    }
}

}  // namespace vgalab
