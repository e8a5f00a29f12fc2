#include "table.h"

#include <cstddef>
#include <cstdint>

#include "graphics.h"

int min(int value1, int value2) { return value1 < value2 ? value1 : value2; }

table::table(int x, int y)
    : tbl(new char[static_cast<std::size_t>(static_cast<std::int16_t>(x * y))]), sizeX(x), sizeY(y) {
    // The screen's width is asked for before its height, in that order.
    const int width = dos::getmaxx() - 20;
    const int height = dos::getmaxy() - 30;
    scale = min(width / x, height / y);
}

void table::init(int x, int y) { cell(x, y) = ' '; }
void table::makewall(int x, int y) { cell(x, y) = 'X'; }
void table::makepass(int x, int y) { cell(x, y) = 'Y'; }
int table::iswall(int x, int y) const { return cell(x, y) == 'X' ? 1 : 0; }
int table::ispass(int x, int y) const { return cell(x, y) == 'Y' ? 1 : 0; }

// The fill area keeps one clear pixel to the outline on every side, so filling
// or erasing it never touches a grid line.
void table::fill(int x, int y, int colour) {
    const int s = scale;
    dos::setfillstyle(dos::SOLID_FILL, colour);
    dos::bar(x * s + 2, y * s + 12, x * s + s - 2, y * s + s + 8);
}

void table::show() {
    const int s = scale;
    for (int x = 0; x < sizeX; x++) {
        for (int y = 0; y < sizeY; y++) {
            dos::rectangle(x * s, y * s + 10, x * s + s, y * s + s + 10);
            if (iswall(x, y) == 1) fill(x, y, dos::RED);
        }
    }
    // The labels are not moved to fit: on some sizes they run off the screen.
    dos::outtextxy(sizeX * s + 10, s / 2, "Finish");
    dos::outtextxy(5, sizeY * s + s / 2 + 5, "Start");
}

void table::blockwalk(int x, int y) {
    const int s = scale;
    fill(x, y, dos::GREEN);
    dos::circle(x * s + s / 2, y * s + 10 + s / 2, s / 4);
}

void table::unwalk(int x, int y) { fill(x, y, dos::BLACK); }
