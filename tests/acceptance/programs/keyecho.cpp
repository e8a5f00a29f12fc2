// A known picture for the display tests: sixteen colour bars, a one-pixel
// line, four red squares drawn 200 ms apart; then it takes keys until 'q',
// reads a number on the console and waits for one more key.
#include "console.h"
#include "graphics.h"

int main() {
    int driver = dos::DETECT, mode = 0;
    dos::initgraph(&driver, &mode, "");
    for (int c = 0; c < 16; ++c) {
        dos::setfillstyle(dos::SOLID_FILL, c);
        dos::bar(c * 40, 0, c * 40 + 39, 199);
    }
    dos::setcolor(dos::WHITE);
    dos::line(0, 300, 639, 300);
    dos::setfillstyle(dos::SOLID_FILL, dos::LIGHTRED);
    for (int i = 0; i < 4; ++i) {
        dos::bar(i * 80, 400, i * 80 + 39, 439);
        dos::delay(200);
    }
    for (;;) {
        const int key = dos::getch();
        if (key == 'q' || key == -1) break;
    }
    dos::cout << "number? ";
    int n = 0;
    dos::cin >> n;
    dos::cout << "got " << n << dos::endl;
    dos::getch();
    dos::closegraph();
    return 0;
}
