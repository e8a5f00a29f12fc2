/*
 * Keeps the shared count in step with construction and destruction, so alarm lines show how many
 * objects are alive.
 */
#include "object.h"

#include "console.h"

// The cast truncates: 100 ticks / 18.2 is about 5.49, giving 5.
std::int32_t wholesecond() { return static_cast<std::int32_t>(dos::clock() / 18.2); }

std::int16_t Object::count = 0;

Object::Object(std::int32_t Inlifetime, std::int32_t Ininterval) {
    ++count;
    starttime = wholesecond();
    lifetime = Inlifetime;
    interval = Ininterval;
    lastalarm = starttime;
}

Object::~Object() { --count; }

void Object::setnext(Object* nextobject) { next = nextobject; }

Object* Object::getnext() { return next; }

void Object::setlastalarm(std::int32_t Inow) { lastalarm = Inow; }
