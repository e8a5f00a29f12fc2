/*
 * Tests KeyScript first as a parser, on good text, bad text and unreadable paths, and then as the
 * keyboard behind dos::getch and dos::cin. A parsed script is a list of entries, each with a time
 * in nanoseconds and the key codes that arrive at that time. The playing tests hand their script
 * to the platform's test setup before the first read, and check the program's clock along with the
 * keys, because waiting for a key moves time on.
 */
#include "console/key_script.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "console.h"
#include "graphics.h"
#include "testing.h"

namespace {

namespace testing = vgalab::testing;
using vgalab::KeyScript;

constexpr std::int64_t second = 1'000'000'000;

// A comparable copy of a script entry, so that whole scripts can be checked with one EXPECT_EQ.
struct Typed {
    std::int64_t at_ns;
    std::vector<int> codes;
    bool operator==(const Typed&) const = default;
};

std::vector<Typed> typed(const KeyScript& script) {
    std::vector<Typed> out;
    for (const auto& e : script.entries()) out.push_back({e.at_ns, e.codes});
    return out;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Typed;
// without it a failure would show raw bytes.
void PrintTo(const Typed& t, std::ostream* os) {
    *os << t.at_ns << ":";
    for (int c : t.codes) *os << " " << c;
}

TEST(KeyScript, LinesGiveTimesAndKeyCodes) {
    struct Case {
        const char* text;
        std::vector<Typed> want;
    };
    // Named keys become two codes, 0 and then the key's own, and their names match in either case.
    // Digits beyond the nanosecond are cut off, not rounded: 0.0000000019 s is 1 ns. Two lines may
    // share a time, and a carriage return at a line's end is not a key.
    const Case cases[] = {
        {"0 a", {{0, {'a'}}}},
        {"1.5 \\r\\n\\t\\b\\e\\\\\\x41\\xfF", {{3 * second / 2, {13, 10, 9, 8, 27, '\\', 'A', 255}}}},
        {"2 <Up><Down><Left><Right><Home><End><PgUp><PgDn><Ins><Del>",
         {{2 * second, {0, 72, 0, 80, 0, 75, 0, 77, 0, 71, 0, 79, 0, 73, 0, 81, 0, 82, 0, 83}}}},
        {"2 <F1><F10><F11><F12><f2><pgup>", {{2 * second, {0, 59, 0, 68, 0, 133, 0, 134, 0, 60, 0, 73}}}},
        {"3  a b", {{3 * second, {' ', 'a', ' ', 'b'}}}},  // one space parts the time from the keys
        {"0.0000000019 z\n.25 x\n4. y", {{1, {'z'}}, {second / 4, {'x'}}, {4 * second, {'y'}}}},
        {"# a comment\n\n1 a\r\n1 b\n", {{second, {'a'}}, {second, {'b'}}}},
        {"", {}},
        {"5 \xc3\xa9>", {{5 * second, {0xc3, 0xa9, '>'}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto script = KeyScript::parse(c.text, error);
        ASSERT_TRUE(script.has_value()) << error;
        EXPECT_EQ(typed(*script), c.want);
    }
}

TEST(KeyScript, AMalformedLineIsRefusedWithItsNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"x a", "line 1: expected SECONDS KEYS"},
        {"1.5", "line 1: expected SECONDS KEYS"},
        {"1.5 ", "line 1: no keys after the time"},
        {"-1 a", "line 1: expected SECONDS KEYS"},
        {"1e3 a", "line 1: expected SECONDS KEYS"},
        {"1.2.3 a", "line 1: expected SECONDS KEYS"},
        {". a", "line 1: expected SECONDS KEYS"},
        {"1\ta", "line 1: expected SECONDS KEYS"},
        {"9999999999 a", "line 1: expected SECONDS KEYS"},
        {"2 a\n1 b", "line 2: its time is before the line above's"},
        {"# fine\n\n1 a\n1 \\q", "line 4: unknown escape \\q"},
        {"1 abc\\", "line 1: a \\ at the end of the line"},
        {"1 \\x4", "line 1: \\x needs two hexadecimal digits"},
        {"1 \\xZZ", "line 1: \\x needs two hexadecimal digits"},
        {"1 <Foo>", "line 1: unknown key <Foo>"},
        {"1 <Up", "line 1: unknown key <Up"},
        {"1 a<b", "line 1: unknown key <b"},
        {"1 <F13>", "line 1: unknown key <F13>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(KeyScript::parse(c.text, error).has_value());
        // rfind from position 0 matches only at the start, so the message may go on after the
        // expected text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(KeyScript, AFileThatCannotBeReadIsRefused) {
    std::string error;
    EXPECT_FALSE(KeyScript::load("/nonexistent/keys", error).has_value());
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_FALSE(KeyScript::load("/", error).has_value()) << "a folder";
    EXPECT_EQ(error, "Is a directory");
}

// On the virtual clock a key wait moves time on to the next scripted key; a
// key whose time has passed is there at once; two-code keys come in order;
// after the last line the keyboard is at end of input. Standard input is not
// the keyboard then.
TEST(ScriptedKeys, GetchWaitsForEachKeyOnTheProgramClock) {
    // The "zz" on standard input is there to show that getch does not take it.
    testing::reset({.input = "zz", .keys = "1.5 a<Up>\n3 b\n10 c\n"});
    struct Step {
        int delay_ms;  // a pause before the getch
        int key;
        std::int64_t at_ns;  // program time after the getch
    };
    // The 8000 ms pause runs from 1.5 s to 9.5 s, past b's time of 3 s, so b comes without a wait.
    // c then moves the clock to 10 s, and the -1 reads after it leave the clock there.
    const Step steps[] = {
        {0, 'a', 3 * second / 2}, {0, 0, 3 * second / 2}, {0, 72, 3 * second / 2}, {8000, 'b', 19 * second / 2},
        {0, 'c', 10 * second},    {0, -1, 10 * second},   {0, -1, 10 * second},
    };
    for (const Step& s : steps) {
        if (s.delay_ms) dos::delay(static_cast<unsigned>(s.delay_ms));
        EXPECT_EQ(dos::getch(), s.key);
        EXPECT_EQ(testing::now_ns(), s.at_ns);
    }
}

// Console input takes the script's keys one by one, with the editing and the
// echo of typed keys.
TEST(ScriptedKeys, ConsoleInputIsTypedWithItsEcho) {
    // The backspace removes the 2, so 1, 2, backspace, 3 reads as 13, and its echo "\b \b" wipes
    // the digit from the line. Return is echoed as a newline.
    ASSERT_TRUE(testing::open_graphics({.keys = "0.5 12\\b3\\r\n1 y\\r\n"}));
    int n = 0;
    char c = 0;
    dos::cout << "n? ";
    dos::cin >> n;
    dos::cout << "c? ";
    dos::cin >> c;
    EXPECT_EQ(n, 13);
    EXPECT_EQ(c, 'y');
    EXPECT_EQ(testing::output(), "n? 12\b \b3\nc? y\n");
    EXPECT_EQ(testing::now_ns(), second);
    dos::closegraph();
}

// On the real clock the program sleeps until a key is due.
TEST(ScriptedKeys, OnTheRealClockAKeyWaitSleepsUntilTheKey) {
    testing::ManualClock clock;
    testing::reset({.clock = vgalab::ClockKind::real, .real_clock = &clock, .keys = "0.25 k\n"});
    EXPECT_EQ(dos::getch(), 'k');
    // The wait may be split into several sleeps, so their sum is checked, with 10 ms to spare
    // above the 0.25 s.
    const auto slept = std::accumulate(clock.sleeps().begin(), clock.sleeps().end(), std::int64_t{0});
    EXPECT_GE(slept, second / 4);
    EXPECT_LT(slept, second / 4 + second / 100);
    EXPECT_EQ(dos::getch(), -1);
    // Sets the platform up again without the local clock, which is destroyed when this test
    // returns.
    testing::reset();
}

}  // namespace
