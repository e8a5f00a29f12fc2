// A timed alarm object: it rings every `interval` seconds after its birth
// second and lives `lifetime` seconds. Objects are linked into a ring by their
// owner (Clock).
#pragma once

#include <cstdint>

// The whole second since program start: clock ticks / 18.2, truncated.
std::int32_t wholesecond();

class Object {
public:
    Object(std::int32_t Inlifetime, std::int32_t Ininterval);
    ~Object();
    // Copies would upset the count of objects alive.
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    void setnext(Object* nextobject);
    Object* getnext();
    std::int32_t getstarttime() { return starttime; }
    std::int32_t getlifetime() { return lifetime; }
    void setlastalarm(std::int32_t Inow);
    std::int32_t getinterval() { return interval; }
    std::int32_t getlastalarm() { return lastalarm; }
    // Static so that it can still be asked once the last object is gone.
    static std::int16_t getcount() { return count; }

private:
    std::int32_t starttime;
    std::int32_t lifetime;
    std::int32_t interval;
    std::int32_t lastalarm;  // starts at starttime: no alarm in the birth second
    static std::int16_t count;
    Object* next = nullptr;
};
