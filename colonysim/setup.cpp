/*
 * Paints the frame and the rules as fixed text, then blocks on the keyboard and leaves a blank
 * graphics screen for the colony.
 */
#include "setup.h"

#include "console.h"
#include "graphics.h"

void setup() {
    dos::rectangle(0, 0, 639, 479);
    dos::outtextxy(200, 50, "Simulate X life by VARNOSK");
    dos::outtextxy(150, 80, "First X life span           : 10 cycle");
    dos::outtextxy(150, 100, "        reproduce time      : 2  cycle");
    dos::outtextxy(150, 120, "        amount of reproduce : 2");
    dos::outtextxy(150, 140, "        food per reproduce  : 1");
    dos::outtextxy(150, 180, "Environment  Start food     : 1000");
    dos::outtextxy(150, 200, "             add 5 food per 1 cycle");
    dos::outtextxy(150, 220, "             All cycle time : 30 cycle");
    dos::outtextxy(150, 260, "Child X life span           : 1 - 10 cycle");
    dos::outtextxy(150, 280, "        reproduce time      : 1 - 5  cycle");
    dos::outtextxy(150, 300, "        amount of reproduce : 2");
    dos::outtextxy(150, 320, "        food per reproduce  : 1");
    dos::outtextxy(150, 360, "Please any key to start simulation ");
    // Takes one key out of the input, so the getch at the end of main waits for another.
    dos::getch();
    // The colony draws over whatever is there, so the rules have to go before it starts.
    dos::cleardevice();
}
