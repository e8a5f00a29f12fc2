#include "console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "console/format.h"
#include "graphics.h"
#include "runtime.h"
#include "testing.h"
#include "time/clock.h"

namespace {

using vgalab::testing::output;
using vgalab::testing::reset;

TEST(Generator, FirstValuesWithoutSeedAre346And130) {
    reset();
    EXPECT_EQ(dos::rand(), 346);
    EXPECT_EQ(dos::rand(), 130);
}

TEST(Generator, SeedTakesLowSixteenBitsAndIsTraced) {
    reset();
    dos::srand(0x12340000u + 4660u);
    const int a = dos::rand();
    dos::srand(4660);
    EXPECT_EQ(dos::rand(), a);
    // state 4660 * 22695477 + 1 mod 2^32, bits 16..30
    const std::uint32_t state = 4660u * 22695477u + 1u;
    EXPECT_EQ(a, static_cast<int>((state >> 16) & 0x7FFF));
    EXPECT_EQ(vgalab::testing::trace().back(), "srand 4660");
}

TEST(Generator, StaysInRange) {
    reset();
    for (int i = 0; i < 100000; ++i) {
        const int v = dos::rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
}

TEST(FloatFormat, Table) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {2.5f, "2.5"},
        {1.0f / 3.0f, "0.333333"},
        {12.3456789f, "12.345679"},
        {5.656854f, "5.656854"},
        {static_cast<float>(1 / 18.2), "0.054945"},
        {1e-05f, "1e-05"},
        {0.0, "0"},
        {-0.0, "0"},
        {-2.5f, "-2.5"},
        {29000.0f, "29000"},
        {0.0001, "0.0001"},
        {16777215.0, "16777215"},
        {16777216.0, "1.677722e+07"},
        {1.5e10, "1.5e+10"},
        {0.00012345678, "0.000123"},
        {9.9999999e-5, "1e-04"},
        {1.0, "1"},
        {0.9999999, "1"},
        // Exactly halfway between two sixth decimals: the half goes up.
        {0.0078125f, "0.007813"},
        {73228.4765625f, "73228.476563"},
        {-89173.6171875f, "-89173.617188"},
    };
    for (const auto& c : cases) EXPECT_EQ(vgalab::format_float(c.value), c.text) << c.value;
}

TEST(Output, NumbersCharactersAndEndl) {
    reset();
    dos::cout << "n=" << static_cast<std::int16_t>(-32768) << ' ' << static_cast<std::int32_t>(2147483647) << ' '
              << 0.054945f << dos::endl;
    EXPECT_EQ(output(), "n=-32768 2147483647 0.054945\n");
}

TEST(Input, IntegersWithBasePrefixes) {
    const struct {
        const char* input;
        int first;
        int second;  // read after the first; 77 if nothing is left to read
    } cases[] = {
        {"010", 8, 77},
        {"08", 0, 8},
        {"0x1F 2", 31, 2},
        {"0X1f 2", 31, 2},
        {"-12 +7", -12, 7},
        {"  \n\n 42\n5", 42, 5},
        {"0", 0, 77},
        {"-010", -8, 77},
        {"123abc", 123, 77},
        // Far beyond any integer: 2^64 must fail, not wrap round to 0.
        {"18446744073709551616 1", 77, 77},
        {"0x10000000000000000 1", 77, 77},
        {"02000000000000000000000 1", 77, 77},
    };
    for (const auto& c : cases) {
        reset({.input = c.input});
        int a = 77, b = 77;
        dos::cin >> a >> b;
        EXPECT_EQ(a, c.first) << c.input;
        EXPECT_EQ(b, c.second) << c.input;
    }
}

// Up to the limits of the variable's type, in every base; one digit more is
// out of range (and noted so), not "no number".
TEST(Input, LongLongReadsToItsLimits) {
    const struct {
        const char* input;
        long long value;  // 77 when the read fails
        bool out_of_range;
    } cases[] = {
        {"0X444444E44AaAAAAa", 4919132440291355306LL, false},
        {"4611686018427387904", 4611686018427387904LL, false},
        {"9223372036854775807", 9223372036854775807LL, false},
        {"-9223372036854775808", -9223372036854775807LL - 1, false},
        {"0x7fffffffffffffff", 9223372036854775807LL, false},
        {"0777777777777777777777", 9223372036854775807LL, false},
        {"9223372036854775808", 77, true},
        {"-9223372036854775809", 77, true},
        {"99999999999999999999", 77, true},
        {"0x10000000000000000", 77, true},
        {"abc", 77, false},
        {"-", 77, false},
    };
    for (const auto& c : cases) {
        reset({.input = c.input});
        long long v = 77;
        dos::cin >> v;
        EXPECT_EQ(v, c.value) << c.input;
        EXPECT_EQ(dos::cin.fail(), c.value == 77) << c.input;
        EXPECT_EQ(dos::cin.out_of_range(), c.out_of_range) << c.input;
        dos::cin.clear();
        EXPECT_FALSE(dos::cin.out_of_range());
    }
}

TEST(Input, FailedReadKeepsVariableAndStopsLaterReads) {
    reset({.input = "abc 5\n6\n"});
    int a = 11, b = 22;
    dos::cin >> a;
    EXPECT_EQ(a, 11);
    EXPECT_TRUE(dos::cin.fail());
    dos::cin >> b;
    EXPECT_EQ(b, 22);
    // Words and characters are read no more than numbers.
    char word[8] = "kept";
    char c = 'k';
    dos::cin >> word >> c;
    EXPECT_STREQ(word, "kept");
    EXPECT_EQ(c, 'k');
    // clear and dropping the rest of the line make the stream usable again
    dos::cin.clear();
    dos::cin.ignore_line();
    dos::cin >> b;
    EXPECT_EQ(b, 6);
    EXPECT_FALSE(dos::cin.fail());
}

TEST(Input, SixteenBitOverflowFails) {
    reset({.input = "32767 32768 1"});
    std::int16_t a = 0, b = 9, c = 9;
    dos::cin >> a >> b >> c;
    EXPECT_EQ(a, 32767);
    EXPECT_EQ(b, 9);
    EXPECT_EQ(c, 9);
    EXPECT_TRUE(dos::cin.fail());
}

TEST(Input, EndOfInputFailsAndIsEof) {
    reset({.input = "  \n"});
    char c = 'q';
    dos::cin >> c;
    EXPECT_EQ(c, 'q');
    EXPECT_TRUE(dos::cin.fail());
    EXPECT_TRUE(dos::cin.eof());
}

TEST(Input, WordIsCutToTheBufferAndTheRestDropped) {
    reset({.input = "abcdefghijkl next\n"});
    char word[8];
    char guard[4] = "zzz";
    dos::cin >> word;
    EXPECT_STREQ(word, "abcdefg");
    EXPECT_STREQ(guard, "zzz");
    dos::cin >> word;
    EXPECT_STREQ(word, "next");
}

TEST(Input, CharSkipsWhiteSpace) {
    reset({.input = "  \n  y\n"});
    char c = 0;
    dos::cin >> c;
    EXPECT_EQ(c, 'y');
}

TEST(Input, LinesFromAPipeAreEchoed) {
    reset({.input = "data\nout\n"});
    char word[8];
    dos::cout << "name :";
    dos::cin >> word;
    dos::cout << "\n";
    EXPECT_EQ(output(), "name :data\n\n");
}

// Blank lines before an answer are skipped and echoed as they came, on the
// graphics screen too (where a run of them is scrolled at once).
TEST(Input, BlankLinesBeforeAnAnswerAreEchoedWhole) {
    const std::string blank = std::string(40, '\n') + " \t\r\n\n";
    reset({.input = blank + "5 6\n\n\n7\n"});
    int driver = dos::DETECT, mode = 0;
    dos::initgraph(&driver, &mode, "");
    int a = 0, b = 0, c = 0;
    dos::cin >> a >> b >> c;
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 6);
    EXPECT_EQ(c, 7);
    EXPECT_EQ(output(), blank + "5 6\n\n\n7\n");
    // The same picture as the echo written byte by byte.
    vgalab::Surface expected;
    for (const char ch : blank + "5 6\n\n\n7\n") expected.console_put(ch);
    const vgalab::Surface& shown = vgalab::Runtime::get().screen().surface();
    EXPECT_TRUE(std::equal(shown.pixels(), shown.pixels() + 640 * 480, expected.pixels()));
    dos::closegraph();
}

TEST(Getch, TakesBytesAfterTheLineInputAndEndsAtEndOfInput) {
    reset({.input = "7\nxy"});
    int n = 0;
    dos::cin >> n;
    EXPECT_EQ(dos::getch(), 'x');
    EXPECT_EQ(dos::getch(), 'y');
    EXPECT_EQ(dos::getch(), -1);
    EXPECT_EQ(dos::getch(), -1);
    const auto trace = vgalab::testing::trace();
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_EQ(trace[0], "getch 120");
    EXPECT_EQ(trace[3], "getch -1");
}

TEST(Itoa, DecimalAndCutToTheArray) {
    char buf[12];
    EXPECT_STREQ(dos::itoa(0, buf, 10), "0");
    EXPECT_STREQ(dos::itoa(-32768, buf, 10), "-32768");
    EXPECT_STREQ(dos::ltoa(2147483647, buf, 10), "2147483647");
    EXPECT_STREQ(dos::ltoa(INT32_MIN, buf, 10), "-2147483648");
    EXPECT_STREQ(dos::itoa(255, buf, 16), "ff");
    char small[5];
    EXPECT_STREQ(dos::itoa(1150, small, 10), "1150");
    EXPECT_STREQ(dos::ltoa(123456, small, 10), "1234");
    char* p = buf;
    EXPECT_STREQ(dos::itoa(42, p, 10), "42");
}

TEST(Clrscr, WritesNothingWhenOutputIsNotATerminal) {
    reset();
    dos::clrscr();
    EXPECT_EQ(output(), "");
}

TEST(Clock, VirtualPausesAdvanceTimeAtOnce) {
    reset({.epoch = 5000});
    EXPECT_EQ(dos::time(nullptr), 5000);
    dos::delay(1000);
    // 18.2065 ticks a second: a second's pause from the start reads 18 ticks.
    EXPECT_EQ(dos::clock(), 18);
    dos::sleep(2);
    std::int32_t t = 0;
    EXPECT_EQ(dos::time(&t), 5003);
    EXPECT_EQ(t, 5003);
    const auto trace = vgalab::testing::trace();
    EXPECT_EQ(trace[0], "delay 1000");
    EXPECT_EQ(trace[1], "sleep 2");
}

TEST(Clock, TicksPerDay) {
    EXPECT_EQ(vgalab::ticks_for_ns(86'400'000'000'000LL), 1573040);
    EXPECT_EQ(vgalab::ticks_for_ns(1'000'000'000LL), 18);
    EXPECT_EQ(vgalab::ticks_for_ns(10'000'000'000LL), 182);
    EXPECT_EQ(vgalab::ticks_for_ns(2 * 86'400'000'000'000LL), 2 * 1573040);  // on across midnight
}

// A reading keeps its tick's span to skip the division: whatever order the
// times come in, each must read exactly the ticks of its own time, on both
// sides of every boundary it lands near.
TEST(Clock, EachReadingGivesTheTicksOfItsOwnTime) {
    struct Script final : vgalab::RealClock {
        std::vector<std::int64_t> times{0};
        std::size_t next = 0;
        std::int64_t now_ns() override { return times[std::min(next++, times.size() - 1)]; }
        void sleep_ns(std::int64_t) override {}
    } script;
    std::vector<std::int64_t> expected;
    for (const std::int64_t tick : {1LL, 2LL, 18LL, 19LL, 1573039LL, 1573040LL, 2147483647LL, 2147483648LL})
        for (const std::int64_t offset : {-1, 0, 1}) expected.push_back(vgalab::first_ns_of_tick(tick) + offset);
    std::mt19937_64 shuffle(4660);
    std::vector<std::int64_t> backwards(expected.rbegin(), expected.rend());
    std::vector<std::int64_t> shuffled = expected;
    std::shuffle(shuffled.begin(), shuffled.end(), shuffle);
    for (const auto* order : {&expected, &backwards, &shuffled})
        script.times.insert(script.times.end(), order->begin(), order->end());

    vgalab::TimeSource time(vgalab::ClockKind::real, 0, &script);
    for (std::size_t i = 1; i < script.times.size(); ++i) {
        const std::int64_t ns = script.times[i];
        ASSERT_EQ(time.ticks(), vgalab::ticks_for_ns(ns)) << "at " << ns << " ns";
    }
    // The boundaries themselves: one nanosecond before a tick's first is the tick before.
    for (const std::int64_t tick : {1LL, 18LL, 1573040LL})
        EXPECT_EQ(vgalab::ticks_for_ns(vgalab::first_ns_of_tick(tick) - 1), tick - 1);
}

TEST(Clock, BusyWaitOnReadingsEnds) {
    reset();
    const std::int32_t start = dos::clock();
    int readings = 0;
    while (dos::clock() == start) ++readings;
    EXPECT_GT(readings, 1000);  // a quantum well under a millisecond
}

}  // namespace

namespace {

// Console input key by key, as from the window or the terminal display.
class KeyLineInput : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(vgalab::testing::open_graphics({.terminal = true})); }
    static void press(const std::vector<int>& keys) {
        for (int k : keys) vgalab::testing::press_key(k);
    }
};

TEST_F(KeyLineInput, BackspaceEditsTheLineAndItsEcho) {
    press({'1', '2', 8, '3', 0, 72, 13});  // a cursor key is not text
    int n = 0;
    dos::cin >> n;
    EXPECT_EQ(n, 13);
    EXPECT_EQ(output(), "12\b \b3\n");
}

TEST_F(KeyLineInput, CtrlDOnAnEmptyLineEndsTheInput) {
    press({4, '7', 13});  // what comes after Ctrl+D is not read as an answer
    int n = 5;
    dos::cin >> n;
    EXPECT_EQ(n, 5);
    EXPECT_TRUE(dos::cin.fail());
    EXPECT_TRUE(dos::cin.eof());
}

}  // namespace

namespace {

// A terminal held key by key: console lines come as the terminal sends the
// keys (Enter as CR, backspace as DEL, Ctrl+U), edited and echoed here.
TEST(HeldTerminal, ConsoleLinesAreEditedAndEchoedByThePlatform) {
    reset({.input = "12\x7f"
                    "3\r"
                    "9\x15"
                    "42\r",
           .terminal = true});
    int first = 0, second = 0;
    dos::cin >> first >> second;
    EXPECT_EQ(first, 13);
    EXPECT_EQ(second, 42);
    EXPECT_EQ(output(), "12\b \b3\n9\b \b42\n");
}

}  // namespace
