// A numbered alarm timer on the calendar clock: it follows the whole seconds
// elapsed since it was made and rings at every multiple of 10 up to 30.
#pragma once

#include <cstdint>

class Alarm {
public:
    // Busy-waits from one second to the next until the elapsed count has
    // passed 30, writing a line for each multiple of 10 it sees.
    void start();
    Alarm();
    std::int32_t get_start();

private:
    std::int32_t starttime;     // calendar second of construction
    std::int32_t lifetime;      // elapsed seconds, as last read
    static std::int16_t count;  // timers made so far; never lowered
    std::int16_t number;
};
