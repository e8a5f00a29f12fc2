/*
 * Runs alarms on a settable clock and checks when they end, what they print and how they are
 * numbered. Each test resets the console state and moves the clock to a fraction of a second
 * before making its first timer, because a start time holds whole seconds only. The timer count is
 * a static shared by the tests and never lowered, so they read the first serial number from the
 * output and expect later ones relative to it.
 */
#include "alarm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "console.h"
#include "testing.h"

namespace testing_ns = vgalab::testing;

namespace {

constexpr std::int64_t second_ns = 1'000'000'000;

// The serial number shown in the first alarm line of `text`.
int first_number(const std::string& text) {
    // Stays -1 when the text does not begin with an alarm line, as the scan starts at the first
    // character.
    int number = -1;
    std::sscanf(text.c_str(), "\anumber: %d ", &number);
    return number;
}

}  // namespace

// The program's steps, started 2.5 s into the run: the start time is the epoch
// plus the whole seconds before the first timer was made.
TEST(Alarm, TwoTimersThenTheStartTime) {
    testing_ns::reset({.epoch = 5000, .input = "k"});
    testing_ns::advance_ns(2 * second_ns + second_ns / 2);

    Alarm a;
    // Brings the clock from 2.5 s to 3.5 s, so the first count read is 5003 - 5002 = 1 and no line
    // for 0 appears.
    dos::sleep(1);
    a.start();
    EXPECT_GE(testing_ns::now_ns(), 33 * second_ns) << "the first timer ends when its count turns to 31";
    EXPECT_LT(testing_ns::now_ns(), 33 * second_ns + second_ns / 100);
    const int n = first_number(testing_ns::output());
    // Made at 33 s with start time 5033, this timer does count from 0; it reads 30 at 63 s and
    // leaves the loop at 64 s.
    Alarm b;
    b.start();
    dos::cout << a.get_start() << "press any key\n";
    dos::getch();

    EXPECT_GE(testing_ns::now_ns(), 64 * second_ns);
    EXPECT_LT(testing_ns::now_ns(), 64 * second_ns + second_ns / 100);
    const std::string first = std::to_string(n), second = std::to_string(n + 1);
    EXPECT_EQ(testing_ns::output(), "\anumber: " + first +
                                        " lifetime 10\n"
                                        "\anumber: " +
                                        first +
                                        " lifetime 20\n"
                                        "\anumber: " +
                                        first +
                                        " lifetime 30\n"
                                        "\anumber: " +
                                        second +
                                        " lifetime 0\n"
                                        "\anumber: " +
                                        second +
                                        " lifetime 10\n"
                                        "\anumber: " +
                                        second +
                                        " lifetime 20\n"
                                        "\anumber: " +
                                        second +
                                        " lifetime 30\n"
                                        "5002press any key\n");
    // 107 is the character code of the k given as input.
    const std::vector<std::string> expected_trace = {"sleep 1", "getch 107"};
    EXPECT_EQ(testing_ns::trace(), expected_trace);
}

// A timer that first sees count 0 rings for 0 at the next second boundary and
// ends 30 seconds after it, whatever the fraction of the second it was made in.
TEST(Alarm, NumberCountsConstructionsAndAFreshTimerStartsAtZero) {
    testing_ns::reset({});
    // Count 0 lasts just 0.3 s from here, so its line comes at 1 s and the line for 30 at 31 s.
    testing_ns::advance_ns(second_ns * 7 / 10);
    Alarm x;
    EXPECT_EQ(x.get_start(), 1'000'000'000);
    x.start();
    EXPECT_GE(testing_ns::now_ns(), 31 * second_ns);
    EXPECT_LT(testing_ns::now_ns(), 31 * second_ns + second_ns / 100);
    const int nx = first_number(testing_ns::output());
    const std::string number = std::to_string(nx);
    EXPECT_EQ(testing_ns::output(), "\anumber: " + number +
                                        " lifetime 0\n"
                                        "\anumber: " +
                                        number +
                                        " lifetime 10\n"
                                        "\anumber: " +
                                        number +
                                        " lifetime 20\n"
                                        "\anumber: " +
                                        number + " lifetime 30\n");

    // Otherwise the scan below would find x's line first and return nx.
    testing_ns::clear_output();
    // Never started, yet making it takes number nx + 1.
    Alarm y;
    Alarm z;
    EXPECT_EQ(z.get_start(), 1'000'000'031);
    z.start();
    EXPECT_EQ(first_number(testing_ns::output()), nx + 2) << "the third timer made";
    (void)y;
}
