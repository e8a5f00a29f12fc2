// The 640x480 screen as palette indices, with its drawing state. Every primitive
// clips to the screen for any int arguments; nothing here knows about displays,
// files or time.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "graphics.h"

namespace vgalab {

class Surface {
public:
    static constexpr int width = 640;
    static constexpr int height = 480;

    Surface() { reset(); }

    // Black screen, colour 15, solid fill in 15, text cursor home.
    void reset();

    void clear();  // whole screen to 0
    void set_color(int color) { m_color = color & 15; }
    int color() const { return m_color; }
    void set_fill(int pattern, int color);
    int fill_color() const { return m_fill_color; }

    void put_pixel(int x, int y, int color) {
        plot(x, y, color & 15);
        const std::uint64_t generation = ++m_screen.generation;
        if (static_cast<unsigned>(y) < height) m_screen.row_generation[static_cast<std::size_t>(y)] = generation;
    }
    int get_pixel(int x, int y) const {
        if (static_cast<unsigned>(x) >= width || static_cast<unsigned>(y) >= height) return 0;
        return m_screen.pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
    }
    void bar(int left, int top, int right, int bottom);
    void rectangle(int left, int top, int right, int bottom);
    void line(int x1, int y1, int x2, int y2);
    void circle(int cx, int cy, int radius);
    // Bitmap text in the 8x8 font: glyph pixels only, in the drawing colour; a
    // character whose cell is not wholly on the screen is left out.
    void text(int x, int y, std::string_view s);

    // Console text at the 80x30 text cursor: full 8x16 cells in colour 15 on 0.
    // "\n" and "\r" move the cursor, "\b" steps back, "\t" goes to the next
    // tab stop and "\a" shows nothing; every other byte is drawn as its glyph.
    // The screen scrolls up at the bottom; the cursor lives here so cleardevice
    // homes it. A whole text costs one scroll however many lines it fills.
    void console_write(std::string_view text);
    void console_put(char c) { console_write(std::string_view(&c, 1)); }
    void console_home() { m_text_col = m_text_row = 0; }

    const std::uint8_t* pixels() const { return m_screen.pixels.data(); }
    // The pixels and their count as the inline pixel calls of graphics.h see them.
    dos::detail::ScreenMemory& memory() { return m_screen; }
    // Goes up by one whenever a pixel may have changed: displays and the
    // recorder compare it to see whether there is anything new to show.
    std::uint64_t generation() const { return m_screen.generation; }
    // The generation in which row y last may have changed: a row whose value
    // is not above a generation seen before is as it was then.
    std::uint64_t row_generation(int y) const { return m_screen.row_generation[static_cast<std::size_t>(y)]; }

private:
    void plot(int x, int y, int color) {
        if (static_cast<unsigned>(x) < width && static_cast<unsigned>(y) < height)
            m_screen.pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(color);
    }
    // Rows top..bottom (clipped to the screen) may change: a new generation, theirs.
    void touch_rows(long long top, long long bottom);
    void fill_rect(long long left, long long top, long long right, long long bottom, int color);
    void glyph_cell(int col, int row, unsigned char c);

    static_assert(sizeof(dos::detail::ScreenMemory::pixels) == width * height);
    dos::detail::ScreenMemory m_screen{};
    int m_color = 15;
    int m_fill_color = 15;
    int m_text_col = 0;
    int m_text_row = 0;
};

// The standard 16-colour palette as 0xRRGGBB.
constexpr std::array<std::uint32_t, 16> palette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

}  // namespace vgalab
