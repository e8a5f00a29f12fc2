// The graphics screen as the programs see it: 640x480 pixels, 16 palette colours,
// origin top-left, x to the right, y downwards. Everything outside is clipped.
//
// After initgraph: screen black, drawing colour 15, solid fill in colour 15,
// 8x8 text placed by its top-left corner. If initgraph fails (VGALAB_DISPLAY=none,
// or no display can be opened) *driver is negative, getmaxx/getmaxy give 0,
// closegraph does nothing and any other operation prints
// "Graphics Error: Graphics not initialized (use 'initgraph')" and exits with 255.
#pragma once

#include <array>
#include <cstdint>

namespace dos {

enum graphics_drivers { DETECT = 0, VGA = 9 };
enum graphics_modes { VGAHI = 2 };
enum graphics_errors { grOk = 0, grNotDetected = -2 };

enum COLORS {
    BLACK,
    BLUE,
    GREEN,
    CYAN,
    RED,
    MAGENTA,
    BROWN,
    LIGHTGRAY,
    DARKGRAY,
    LIGHTBLUE,
    LIGHTGREEN,
    LIGHTCYAN,
    LIGHTRED,
    LIGHTMAGENTA,
    YELLOW,
    WHITE
};

enum fill_patterns { EMPTY_FILL = 0, SOLID_FILL = 1 };

// The directory is where the old kernel looked for its driver file; none is
// needed here, so it is accepted and only traced.
void initgraph(int* driver, int* mode, const char* directory);
void closegraph();
void cleardevice();
int getmaxx();
int getmaxy();
void setcolor(int color);
int getcolor();
// Pattern 1 (solid) fills with color; pattern 0 fills with the background, 0.
// Other patterns fill solid.
void setfillstyle(int pattern, int color);
void bar(int left, int top, int right, int bottom);        // inclusive, no outline
void rectangle(int left, int top, int right, int bottom);  // four lines
void line(int x1, int y1, int x2, int y2);                 // both end points drawn
void circle(int x, int y, int radius);                     // outline, centre not drawn
void outtextxy(int x, int y, const char* text);            // glyph pixels only
// getpixel (0 outside the screen) and putpixel are inline, below.

namespace detail {

// The screen's memory, shared by the platform's surface and the inline pixel
// calls below: palette indices row by row, a count that goes up whenever a
// pixel may have changed (displays and the recorder compare it), and for each
// row the count when it last may have changed (so that they look only there).
struct ScreenMemory {
    std::array<std::uint8_t, 640 * 480> pixels;
    std::uint64_t generation;
    std::array<std::uint64_t, 480> row_generation;
};

// The open screen while pixel calls may go straight to it; null while the
// screen is closed or calls are traced, when the out-of-line forms trace the
// call or fail as on a closed screen. Kept by the platform.
extern ScreenMemory* direct_screen;

int getpixel_call(int x, int y);
void putpixel_call(int x, int y, int color);

}  // namespace detail

// One pixel is the one call a program may make hundreds of thousands of times
// a frame: it goes straight to the screen's memory when nothing else is needed.
inline int getpixel(int x, int y) {  // 0 outside the screen
    if (const detail::ScreenMemory* screen = detail::direct_screen) [[likely]] {
        if (static_cast<unsigned>(x) >= 640u || static_cast<unsigned>(y) >= 480u) return 0;
        return screen->pixels[static_cast<unsigned>(y) * 640u + static_cast<unsigned>(x)];
    }
    return detail::getpixel_call(x, y);
}

inline void putpixel(int x, int y, int color) {
    if (detail::ScreenMemory* screen = detail::direct_screen) [[likely]] {
        const std::uint64_t generation = ++screen->generation;
        if (static_cast<unsigned>(x) < 640u && static_cast<unsigned>(y) < 480u) {
            screen->pixels[static_cast<unsigned>(y) * 640u + static_cast<unsigned>(x)] =
                static_cast<std::uint8_t>(color & 15);
            screen->row_generation[static_cast<unsigned>(y)] = generation;
        }
        return;
    }
    detail::putpixel_call(x, y, color);
}

}  // namespace dos
