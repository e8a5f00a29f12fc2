/*
 * Runs the ring between two key prompts, spacing the births with delays.
 */
#include "program.h"

#include "alarm_clock.h"
#include "console.h"

void run_program() {
    dos::clrscr();
    dos::cout << "press any key to start\n";
    dos::getch();
    dos::cout << "start\n";

    Clock a;
    dos::delay(1000);
    a.addobject(20, 6);
    dos::delay(2000);
    // The delays add up, so this birth comes three seconds after the first.
    a.addobject(15, 5);
    a.Start();

    dos::cout << "end process normal   press any key\n";
    dos::getch();
}
