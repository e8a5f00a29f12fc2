/*
 * Asks for the grid's size and walls, then builds, draws and walks the maze. A question left
 * unanswered ends the program through inputended. The graphics screen is opened early because
 * table's constructor measures it.
 */
#include <cstdint>

#include "console.h"
#include "graphics.h"
#include "table.h"
#include "walker.h"

int main() {
    dos::clrscr();
    int gdriver = dos::DETECT;
    int gmode = 0;
    dos::initgraph(&gdriver, &gmode, "..//GFX");
    std::int32_t t = 0;
    dos::srand(static_cast<unsigned>(dos::time(&t)) & 0xFFFFu);

    // The dialogue runs on the graphics screen, which is already open.
    int col = 0;
    int row = 0;
    int wall = 0;
    char conf = 0;
    if (!asksize(col, row)) return inputended();
    if (!asknumber("\nNumber of wall : ", wall)) return inputended();
    if (!askchar("\nEnter wall by random (y/n) :", conf)) return inputended();

    table tb(col, row);
    // The grid's storage starts unset, so it is cleared before walls go in.
    for (i = 0; i < tb.getsizeX(); i++)
        for (j = 0; j < tb.getsizeY(); j++) tb.init(i, j);
    if (!placewalls(tb, wall, conf)) return inputended();

    dos::cleardevice();
    dos::outtextxy(250, 0, "Mazewit");
    tb.show();

    walk(tb);

    dos::getch();
    dos::cleardevice();
    dos::closegraph();
    return 0;
}
