// hello: a few shapes and a line of text on the graphics screen, shown until a
// key is pressed.
#include "console.h"
#include "graphics.h"

int main() {
    int driver = dos::DETECT;
    int mode = 0;
    dos::initgraph(&driver, &mode, "");
    if (driver < 0) {
        dos::cout << "hello: no graphics screen" << dos::endl;
        return 1;
    }

    dos::setcolor(dos::LIGHTCYAN);
    dos::rectangle(0, 0, dos::getmaxx(), dos::getmaxy());
    dos::setfillstyle(dos::SOLID_FILL, dos::BLUE);
    dos::bar(80, 80, 280, 220);
    dos::setcolor(dos::YELLOW);
    dos::circle(440, 150, 70);
    dos::setcolor(dos::LIGHTGREEN);
    for (int x = 80; x <= 560; x += 40) dos::line(320, 420, x, 300);
    dos::setcolor(dos::WHITE);
    dos::outtextxy(244, 256, "Hello! Press a key.");

    dos::getch();
    dos::closegraph();
    return 0;
}
