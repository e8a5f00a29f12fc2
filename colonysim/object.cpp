/*
 * Gives a creature its birth stamp, its place in the count and its dot on the screen, and takes
 * the last two back when it is deleted.
 */
#include "object.h"

#include "console.h"
#include "graphics.h"

std::int32_t wholesecond() { return static_cast<std::int32_t>(dos::clock() / 18.2); }

Object::Object(std::int32_t Inlifetime, std::int32_t Ininterval, std::int16_t IposX, std::int16_t IposY,
               std::int16_t Icolor) {
    count++;
    starttime = wholesecond();
    lifetime = Inlifetime;
    interval = Ininterval;
    // The birth second counts as an alarm already taken. Otherwise a newborn would breed at once,
    // since 0 % interval is 0.
    lastalarm = starttime;
    posX = IposX;
    posY = IposY;
    color = Icolor;
    showobject();
}

Object::~Object() {
    count--;
    dos::setfillstyle(dos::SOLID_FILL, dos::BLACK);
    dos::bar(posX, posY, posX + 1, posY + 1);
}

void Object::setnext(Object* nextobject) { next = nextobject; }

Object* Object::getnext() { return next; }

void Object::setlastalarm(std::int32_t Inow) { lastalarm = Inow; }

void Object::showobject() {
    dos::setfillstyle(dos::SOLID_FILL, color);
    dos::bar(posX, posY, posX + 1, posY + 1);
}

void* Object::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // Returning null here makes the new expression skip the constructor, so a refused creature is
    // neither counted nor drawn.
    if (storagegate != nullptr && !storagegate()) return nullptr;
    return ::operator new(size, std::nothrow);
}

void Object::operator delete(void* storage) noexcept { ::operator delete(storage); }
