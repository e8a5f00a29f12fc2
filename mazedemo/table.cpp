/*
 * Draws grid cells as 50-pixel squares, shifted 10 pixels down from the top of the screen.
 */
#include "table.h"

#include "graphics.h"

namespace {

// The fill area keeps one clear pixel to the outline on every side.
void fill(int x, int y, int colour) {
    dos::setfillstyle(dos::SOLID_FILL, colour);
    dos::bar(50 * x + 2, 50 * y + 12, 50 * x + 48, 50 * y + 58);
}

}  // namespace

// Cell (0, 7) spans (0, 360) to (50, 410). Neighbours share an edge, so filling right up to it
// would damage the next cell's outline too.
void block(int x, int y) {
    dos::line(50 * x, 50 * y + 10, 50 * x, 50 * y + 60);
    dos::line(50 * x, 50 * y + 10, 50 * x + 50, 50 * y + 10);
    dos::line(50 * x + 50, 50 * y + 10, 50 * x + 50, 50 * y + 60);
    dos::line(50 * x, 50 * y + 60, 50 * x + 50, 50 * y + 60);
}

void blockwall(int x, int y) { fill(x, y, dos::LIGHTGRAY); }
void blockwalk(int x, int y) { fill(x, y, dos::LIGHTRED); }
void unwalk(int x, int y) { fill(x, y, dos::BLACK); }

void show(table tb) {
    for (int x = 0; x < 8; x++) {
        for (int y = 0; y < 8; y++) {
            block(x, y);
            if (tb.get(x, y) == 'X') blockwall(x, y);
        }
    }
}
