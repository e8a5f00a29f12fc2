// pointdist: prints the distance between (4, 3) and (0, -1) and waits for a key.
#include "console.h"
#include "point.h"

int main() {
    dos::clrscr();
    dos::cout << "\n\n";

    point aobj(4, 3);
    point bobj(0, -1);
    point* aptr = &aobj;
    float value = aptr->finddist(aobj, bobj);

    dos::cout << "distance 2 point = " << value << dos::endl;
    dos::getch();
    return 0;
}
