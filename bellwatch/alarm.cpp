#include "alarm.h"

#include "console.h"

std::int16_t Alarm::count = 0;

Alarm::Alarm() {
    ++count;
    number = count;
    starttime = dos::time(nullptr);
    lifetime = dos::time(nullptr) - starttime;
}

void Alarm::start() {
    while (lifetime < 30) {
        lifetime = dos::time(nullptr) - starttime;
        // The line is written when the count moves on, but shows the count
        // from before the wait.
        while (dos::time(nullptr) - starttime == lifetime) {}
        if (lifetime % 10 == 0) {
            dos::cout << "\anumber: " << number << " "
                      << "lifetime " << lifetime;
            dos::cout << "\n";
        }
    }
}

std::int32_t Alarm::get_start() { return starttime; }
