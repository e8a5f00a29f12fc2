#include "alarm_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "console.h"
#include "console/keyboard.h"
#include "object.h"
#include "program.h"
#include "testing.h"
#include "time/clock.h"

namespace testing_ns = vgalab::testing;

// Clock lets this look at its cursor and run single turns.
struct RingProbe {
    static Object* current(Clock& c) { return c.current; }
    static Object* first(Clock& c) { return c.object; }
    static void turn(Clock& c) { c.turn(); }
};

namespace {

// Moves the virtual clock on until the program's seconds (ticks / 18.2) read at least s.
void advance_to_second(double s) {
    const double ticks = std::ceil(s * 18.2);
    const auto ns = static_cast<std::int64_t>(std::ceil(ticks * 86400e9 / 1573040.0));
    const std::int64_t now = testing_ns::now_ns();
    if (ns > now) {
        testing_ns::advance_ns(ns - now);
    }
}

// Lets every object die so that a test leaves nothing allocated.
void drain(Clock& clock) {
    advance_to_second(wholesecond() + 1000.0);
    clock.Start();
}

// second, count, start, interval, lifetime
using Line = std::tuple<int, int, int, int, int>;

std::vector<Line> alarm_lines(const std::string& text) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while ((pos = text.find('\a', pos)) != std::string::npos) {
        int now, count, start, interval, lifetime;
        int used = 0;
        const int got = std::sscanf(
            text.c_str() + pos, "\aTime : %d  Alarm count = %d  Object start at : %d  interval %d  lifetime %d  \n%n",
            &now, &count, &start, &interval, &lifetime, &used);
        EXPECT_EQ(got, 5) << "not an alarm line at " << pos;
        EXPECT_GT(used, 0) << "alarm line without its two spaces and line end at " << pos;
        lines.emplace_back(now, count, start, interval, lifetime);
        ++pos;
    }
    return lines;
}

}  // namespace

TEST(AlarmClock, AlarmLineIsSixOutputsAndNeverInTheBirthSecond) {
    testing_ns::reset({});
    advance_to_second(4.5);
    Clock clock;  // born in second 4, alarm every 2 s
    RingProbe::turn(clock);
    EXPECT_EQ(testing_ns::output(), "") << "(4 - 4) % 2 is 0, but second 4 is the birth second";

    advance_to_second(6.5);
    RingProbe::turn(clock);
    RingProbe::turn(clock);  // same second again: no second line
    EXPECT_EQ(testing_ns::output(), "\aTime : 6  Alarm count = 1  Object start at : 4  interval 2  lifetime 10  \n");
    drain(clock);
}

TEST(AlarmClock, NewcomersGoDirectlyBehindTheCursor) {
    testing_ns::reset({});
    Clock clock;
    Object* first = RingProbe::first(clock);
    EXPECT_EQ(first->getnext(), first);
    clock.addobject(20, 6);
    Object* second = first->getnext();
    clock.addobject(15, 5);
    Object* third = first->getnext();

    // first, third, second, back to first; the cursor stays on the first
    EXPECT_EQ(RingProbe::current(clock), first);
    EXPECT_EQ(RingProbe::first(clock), first);
    EXPECT_EQ(third->getlifetime(), 15);
    EXPECT_EQ(third->getnext(), second);
    EXPECT_EQ(second->getlifetime(), 20);
    EXPECT_EQ(second->getnext(), first);
    EXPECT_EQ(Object::getcount(), 3);
    drain(clock);
    EXPECT_EQ(Object::getcount(), 0);
}

TEST(AlarmClock, RingOfOneEmptiesOnTheFractionalClock) {
    testing_ns::reset({});
    advance_to_second(0.9);
    Clock clock;             // second 0, lifetime 10, yet made 0.9 s into that second
    advance_to_second(9.9);  // the last tick of second 9
    RingProbe::turn(clock);
    ASSERT_NE(RingProbe::current(clock), nullptr) << "dead before second 10.0";

    advance_to_second(10.0);
    RingProbe::turn(clock);
    EXPECT_EQ(RingProbe::current(clock), nullptr) << "alive at second 10.0, only 9.1 s after it was made";
    EXPECT_EQ(Object::getcount(), 0);
    // Its lifetime is a multiple of its interval, so it rang in its death second.
    EXPECT_EQ(testing_ns::output(), "\aTime : 10  Alarm count = 1  Object start at : 0  interval 2  lifetime 10  \n");

    const std::int64_t before = testing_ns::now_ns();
    clock.Start();
    EXPECT_EQ(testing_ns::now_ns(), before) << "Start on an empty ring reads no clock";
}

// The death test reads the clock again after the turn's whole second: a turn
// that began in the last moment of second 9 still ends an object born at 0
// with 10 s to live.
TEST(AlarmClock, DeathTestReadsTheClockAfresh) {
    testing_ns::reset({});
    Clock clock;
    constexpr std::int64_t tick_182_ns = (182LL * 86'400'000'000'000LL + 1573039) / 1573040;  // 10.0 s
    testing_ns::advance_ns(tick_182_ns - 2 * vgalab::TimeSource::virtual_quantum_ns - testing_ns::now_ns());
    RingProbe::turn(clock);
    EXPECT_EQ(RingProbe::current(clock), nullptr) << "alive at 10.0 s";
    EXPECT_EQ(testing_ns::output(), "") << "the turn's own second was 9";
}

TEST(AlarmClock, RingOfTwoLosingOneLinksTheOtherToItself) {
    testing_ns::reset({});
    Clock clock;
    Object* first = RingProbe::first(clock);
    clock.addobject(3, 1);
    advance_to_second(3.5);
    RingProbe::turn(clock);  // steps onto the short-lived one and removes it

    EXPECT_EQ(RingProbe::current(clock), first);
    EXPECT_EQ(first->getnext(), first);
    EXPECT_EQ(Object::getcount(), 1);
    drain(clock);
}

TEST(AlarmClock, RemovalLeavesTheCursorOnThePredecessor) {
    testing_ns::reset({});
    Clock clock;
    clock.addobject(20, 6);
    clock.addobject(15, 5);
    Object* first = RingProbe::first(clock);
    Object* third = first->getnext();
    Object* second = third->getnext();

    advance_to_second(12.5);  // only the first (lifetime 10) is over
    RingProbe::turn(clock);   // cursor onto the third
    RingProbe::turn(clock);   // cursor onto the second
    RingProbe::turn(clock);   // onto the first: removed
    EXPECT_EQ(RingProbe::current(clock), second);
    EXPECT_EQ(second->getnext(), third);
    EXPECT_EQ(third->getnext(), second);
    EXPECT_EQ(Object::getcount(), 2);
    drain(clock);
}

// The program's steps with the key pressed half-way through second k.
TEST(AlarmClock, ScheduleForAKeyPressedMidSecond) {
    constexpr int k = 7;
    // An up-arrow key, as a window delivers it: its second code is left
    // waiting for the final prompt.
    testing_ns::reset({});
    testing_ns::press_extended_key(vgalab::scan::up);
    advance_to_second(k + 0.5);
    ASSERT_EQ(wholesecond(), k);

    run_program();
    EXPECT_EQ(wholesecond(), k + 21) << "the ring empties when the second object dies; the last key waits not";

    const std::string out = testing_ns::output();
    const std::string head = "press any key to start\nstart\n";
    EXPECT_EQ(out.substr(0, head.size()), head);
    const std::string tail = "end process normal   press any key\n";
    ASSERT_GE(out.size(), head.size() + tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);

    const std::set<Line> required = {
        {k + 4, 3, k, 2, 10},      {k + 6, 3, k, 2, 10},      {k + 8, 3, k, 2, 10},     {k + 7, 3, k + 1, 6, 20},
        {k + 13, 2, k + 1, 6, 20}, {k + 19, 1, k + 1, 6, 20}, {k + 8, 3, k + 3, 5, 15}, {k + 13, 2, k + 3, 5, 15},
    };
    // Rung in the death second when the alarm test comes before the death test.
    const std::set<Line> optional = {{k + 10, 3, k, 2, 10}, {k + 18, 2, k + 3, 5, 15}};

    const std::vector<Line> lines = alarm_lines(out);
    std::set<Line> seen;
    int last_second = 0;
    for (const Line& line : lines) {
        EXPECT_TRUE(required.count(line) || optional.count(line))
            << "unexpected alarm at " << std::get<0>(line) << " for the object born at " << std::get<2>(line);
        EXPECT_TRUE(seen.insert(line).second) << "the same alarm twice at " << std::get<0>(line);
        EXPECT_GE(std::get<0>(line), last_second);
        last_second = std::get<0>(line);
    }
    for (const Line& line : required) {
        EXPECT_TRUE(seen.count(line)) << "missing alarm at " << std::get<0>(line) << " for the object born at "
                                      << std::get<2>(line);
    }

    const std::vector<std::string> trace = testing_ns::trace();
    const std::vector<std::string> expected_trace = {"getch 0", "delay 1000", "delay 2000", "getch 72"};
    EXPECT_EQ(trace, expected_trace);
}
