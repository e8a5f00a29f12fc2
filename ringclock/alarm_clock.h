// The ring of alarm objects and the loop that runs it until every object's
// lifetime is over.
#pragma once

#include <cstdint>

#include "object.h"

class Clock {
public:
    // The ring starts with one object: lifetime 10 s, an alarm every 2 s.
    Clock();
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    // Spins through the ring without pause until it is empty.
    void Start();
    // The newcomer goes directly behind the cursor.
    void addobject(std::int32_t Ilifetime, std::int32_t Iinterval);

private:
    // One turn of Start: the alarm test on the object under the cursor, a step,
    // and the death test on the object stepped onto.
    void turn();

    Object* object;   // the first object
    Object* current;  // the cursor, the ring's only entry; null when the ring is empty

    friend struct RingProbe;  // lets the tests look at the links
};
