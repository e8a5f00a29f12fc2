/*
 * Draws the rose with radius 100 about (360, 180), holds the picture until a key arrives, then
 * leaves graphics mode.
 */
#include "console.h"
#include "graphics.h"
#include "rose.h"

int main() {
    int driver = dos::DETECT;
    int mode;
    int x_center = 360;
    int y_center = 180;
    int rad = 100;
    int x[rosette::points];
    int y[rosette::points];

    dos::initgraph(&driver, &mode, "c:\\gfx\\drv");
    rosette::place(x, y, x_center, y_center, rad);
    rosette::join(x, y);

    dos::getch();
    dos::closegraph();
}
