/*
 * Runs a singly linked ring of heap objects through one moving cursor. Each turn may ring the
 * object under the cursor, then steps on and may delete the object it lands on. Start repeats this
 * until the last deletion sets the cursor to null.
 */
#include "alarm_clock.h"

#include "console.h"

Clock::Clock() {
    object = new Object(10, 2);
    current = object;
    current->setnext(current);
}

void Clock::addobject(std::int32_t Ilifetime, std::int32_t Iinterval) {
    Object* newOb = new Object(Ilifetime, Iinterval);
    newOb->setnext(current->getnext());
    current->setnext(newOb);
}

void Clock::Start() {
    while (current != nullptr) {
        turn();
    }
}

void Clock::turn() {
    std::int32_t now = wholesecond();

    // Born in second 4 with interval 2, an object rings in second 6; lastalarm then blocks repeats
    // while the second is still 6. The interval is a divisor and must not be zero.
    if ((now - current->getstarttime()) % current->getinterval() == 0 && current->getlastalarm() != now) {
        dos::cout << "\a";
        dos::cout << "Time : " << now << "  ";
        dos::cout << "Alarm count = " << current->getcount() << "  ";
        dos::cout << "Object start at : " << current->getstarttime() << "  ";
        dos::cout << "interval " << current->getinterval() << "  ";
        dos::cout << "lifetime " << current->getlifetime() << "  \n";
        current->setlastalarm(now);
    }

    current = current->getnext();

    // Deaths keep the fraction of the clock: an object born late in its birth
    // second lives that much less than its lifetime.
    if (dos::clock() / 18.2 - current->getstarttime() >= current->getlifetime()) {
        Object* del = current;
        current = del->getnext();
        if (current == del) {
            current = nullptr;
        } else {
            // With no backward links, the predecessor is found by walking round the ring.
            while (current->getnext() != del) {
                current = current->getnext();
            }
            current->setnext(del->getnext());
        }
        delete del;
    }
}
