/*
 * Draws a random 8 x 8 maze, walks it once and waits for a key. The grid must be cleared before
 * makewalls, because table leaves its cells unset.
 */
#include <cstdint>

#include "console.h"
#include "graphics.h"
#include "table.h"
#include "walker.h"

int main() {
    int gdriver = dos::DETECT;
    int gmode = 0;
    dos::initgraph(&gdriver, &gmode, "..//GFX");
    std::int32_t t = 0;
    // Only the low 16 bits of the time become the seed.
    dos::srand(static_cast<unsigned>(dos::time(&t)) & 0xFFFFu);

    table tb;
    for (i = 0; i < 8; i++)
        for (j = 0; j < 8; j++) tb.init(i, j);
    makewalls(tb);

    dos::outtextxy(120, 0, "Program Mazewit");
    show(tb);
    dos::outtextxy(30, 430, "Startwalk in (0,7)   to finish in (7,0)");

    walk(tb);

    dos::getch();
    dos::closegraph();
    return 0;
}
