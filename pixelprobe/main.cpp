/*
 * Keeps the probe's picture up until a key or the end of input.
 */
#include "console.h"
#include "graphics.h"
#include "probe.h"

int main() {
    int driver = dos::DETECT;
    int mode;

    dos::initgraph(&driver, &mode, "c:\\gfx\\drv");
    pixelprobe::probe();

    dos::getch();
    dos::closegraph();
}
