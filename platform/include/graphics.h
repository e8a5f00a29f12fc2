// The graphics screen as the programs see it: 640x480 pixels, 16 palette colours,
// origin top-left, x to the right, y downwards. Everything outside is clipped.
//
// After initgraph: screen black, drawing colour 15, solid fill in colour 15,
// 8x8 text placed by its top-left corner. If initgraph fails (VGALAB_DISPLAY=none,
// or no display can be opened) *driver is negative, getmaxx/getmaxy give 0,
// closegraph does nothing and any other operation prints
// "Graphics Error: Graphics not initialized (use 'initgraph')" and exits with 255.
#pragma once

namespace dos {

enum graphics_drivers { DETECT = 0, VGA = 9 };
enum graphics_modes { VGAHI = 2 };
enum graphics_errors { grOk = 0, grNotDetected = -2 };

enum COLORS {
    BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHTGRAY,
    DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN, LIGHTRED, LIGHTMAGENTA, YELLOW, WHITE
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
void bar(int left, int top, int right, int bottom);          // inclusive, no outline
void rectangle(int left, int top, int right, int bottom);    // four lines
void line(int x1, int y1, int x2, int y2);                   // both end points drawn
void circle(int x, int y, int radius);                       // outline, centre not drawn
void outtextxy(int x, int y, const char* text);              // glyph pixels only
int getpixel(int x, int y);                                  // 0 outside the screen
void putpixel(int x, int y, int color);

}  // namespace dos
