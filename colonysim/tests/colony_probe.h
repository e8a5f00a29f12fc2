// What tests and benchmarks see of a colony beyond its public members: the
// cursor, the stock, one turn at a time, and a way to free the survivors.
#pragma once

#include <cstdint>
#include <vector>

#include "object.h"
#include "simclock.h"

struct ColonyProbe {
    static Object* current(const Clock& c) { return c.current; }
    static Object* object(const Clock& c) { return c.object; }
    static std::int16_t& food(Clock& c) { return c.food; }
    static std::int32_t oldclock(const Clock& c) { return c.oldclock; }
    static void turn(Clock& c, std::int32_t& now) { c.turn(now); }
    static std::int16_t count() { return Object::count; }
    static std::int16_t color(const Object& o) { return o.color; }

    // The ring from the cursor on, the cursor first; empty when the ring is.
    // Stops after `limit` creatures so a broken ring cannot hang a test.
    static std::vector<Object*> ring(const Clock& c, std::size_t limit = 100000) {
        std::vector<Object*> out;
        for (Object* o = c.current; o != nullptr && out.size() < limit; o = o->getnext()) {
            out.push_back(o);
            if (o->getnext() == c.current) break;
        }
        return out;
    }

    // Makes the ring exactly `creatures`, in this order, the cursor on the first.
    static void setring(Clock& c, const std::vector<Object*>& creatures) {
        for (std::size_t i = 0; i < creatures.size(); ++i) creatures[i]->setnext(creatures[(i + 1) % creatures.size()]);
        c.current = creatures.empty() ? nullptr : creatures.front();
    }

    // Deletes every creature of the ring (erasing their dots) and empties it.
    static void destroy(Clock& c) {
        for (Object* o : ring(c)) delete o;
        c.current = nullptr;
        c.object = nullptr;
    }
};
