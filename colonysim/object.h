// A creature of the colony: a 2x2 dot with a birth second, a lifetime, a
// reproduction interval and a link to its successor in the ring.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

// Whole seconds since program start: clock ticks / 18.2, truncated toward zero.
std::int32_t wholesecond();

class Object {
public:
    // Draws the creature at once, so it is visible from the moment it exists.
    Object(std::int32_t Inlifetime, std::int32_t Ininterval, std::int16_t IposX, std::int16_t IposY,
           std::int16_t Icolor);
    // Paints the dot black, whatever else lies there.
    ~Object();

    void setnext(Object* nextobject);
    Object* getnext();
    std::int32_t getstarttime() { return starttime; }
    std::int32_t getlifetime() { return lifetime; }
    void setlastalarm(std::int32_t Inow);
    std::int32_t getinterval() { return interval; }
    std::int32_t getlastalarm() { return lastalarm; }
    std::int16_t getcount() { return count; }
    void showobject();
    std::int16_t getposX() { return posX; }
    std::int16_t getposY() { return posY; }

    // Creatures are only made with new (std::nothrow): when storage runs out the
    // creating expression yields null and the colony goes on without the newcomer.
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* storage) noexcept;

    // Asked before each creature's storage is taken when set; false refuses it,
    // as an exhausted heap would. Lets tests walk the failure path.
    static inline bool (*storagegate)() = nullptr;

private:
    std::int32_t starttime;
    std::int32_t lifetime;
    std::int32_t interval;
    std::int32_t lastalarm;
    std::int16_t posX;
    std::int16_t posY;
    std::int16_t color;
    static inline std::int16_t count = 0;
    Object* next = nullptr;  // set by the ring's owner before the ring is walked

    friend struct ColonyProbe;
};
