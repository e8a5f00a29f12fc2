#include <cstdint>

#include "console.h"
#include "graphics.h"
#include "setup.h"
#include "simclock.h"

int main() {
    int gdriver;
    int gmode;
    std::int32_t t;

    dos::clrscr();
    gdriver = dos::DETECT;
    dos::initgraph(&gdriver, &gmode, "..//GFX");
    dos::srand(static_cast<unsigned>(dos::time(&t)));
    setup();

    // Built after the title screen, so the colony's seconds start where its key
    // was pressed. Static so that the survivors, which stay on the screen and
    // are never freed, are still reachable when the program ends.
    static Clock a(1000);
    a.Start();

    dos::getch();
    dos::cleardevice();
    dos::closegraph();
    return 0;
}
