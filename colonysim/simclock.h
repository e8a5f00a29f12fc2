// The colony: a ring of creatures entered through one cursor, a food stock and
// the status line, run as one loop without pauses until second 30.
#pragma once

#include <cstdint>

#include "object.h"

class Clock {
public:
    // Makes the first creature: 10 s of life, an alarm every 2 s, blue, mid-screen.
    Clock(std::int16_t Ifood);
    // Draws the frame and the labels, runs the colony, then shows the end message.
    void Start();
    // Puts a new creature directly behind the cursor; a creature that cannot be
    // made leaves the ring as it was.
    void addobject(std::int32_t Ilifetime, std::int32_t Iinterval, std::int16_t IposX, std::int16_t IposY,
                   std::int16_t Icolor);
    // Redraws food, time and creature count, and adds 5 food, once per new second.
    void showclock(std::int32_t now);

private:
    // One pass of the loop: status line, alarm of the creature under the cursor,
    // cursor one step on, death test of the creature it moved onto.
    void turn(std::int32_t& now);

    std::int16_t food;
    std::int32_t oldclock;
    Object* object;
    Object* current;

    friend struct ColonyProbe;
};
