/*
 * Runs two alarms in turn, then waits for a key.
 */
#include "alarm.h"
#include "console.h"

int main() {
    Alarm a;
    dos::sleep(1);
    a.start();

    Alarm b;
    b.start();

    dos::cout << a.get_start() << "press any key\n";
    dos::getch();
}
