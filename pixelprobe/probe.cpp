/*
 * Reads each pixel of a column before painting it, so only the line drawn beforehand can read as
 * white.
 */
#include "probe.h"

#include "graphics.h"

namespace pixelprobe {

void probe() {
    dos::line(100, 100, 500, 100);
    for (int i = 20; i < 300; i++) {
        if (dos::getpixel(300, i) == dos::WHITE) {
            dos::setcolor(dos::BLUE);
            dos::circle(300, i, 5);
        } else {
            dos::putpixel(300, i, dos::WHITE);
        }
    }
}

}  // namespace pixelprobe
