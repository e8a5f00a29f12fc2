// ringclock run as a user would: with the key piped in at time 0, where the
// birth seconds depend on where the tick boundaries fall, so the expected
// alarms are derived from the birth seconds the program printed; and with the
// key on a script at a known time, which fixes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "testkit.h"

namespace {

struct Alarm {
    int now, count, start, interval, lifetime;
};

struct Kind {
    int interval, lifetime;
};

const std::vector<Kind> kinds = {{2, 10}, {6, 20}, {5, 15}};  // in order of birth

}  // namespace

TEST(RingclockRun, AlarmsFollowFromTheBirthSecondsAndTheRunEnds) {
    // "y" is typed while the objects run: it ends the final wait.
    const testkit::Run run = testkit::run("ringclock", {.input = "xy", .env = {}});
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");

    const std::vector<std::string> lines = testkit::split_lines(run.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "press any key to start");
    EXPECT_EQ(lines[1], "start");
    EXPECT_EQ(lines.back(), "end process normal   press any key");

    std::vector<Alarm> alarms;
    for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
        Alarm a{};
        int used = 0;
        const int got = std::sscanf(lines[i].c_str(),
                                    "\aTime : %d  Alarm count = %d  Object start at : %d  interval %d  lifetime %d  %n",
                                    &a.now, &a.count, &a.start, &a.interval, &a.lifetime, &used);
        ASSERT_EQ(got, 5) << "line " << i << ": " << lines[i];
        EXPECT_EQ(static_cast<std::size_t>(used), lines[i].size()) << "line " << i << ": " << lines[i];
        alarms.push_back(a);
    }

    // Birth seconds, as printed by each kind of object.
    std::vector<int> born(kinds.size(), -1);
    for (const Alarm& a : alarms) {
        bool known = false;
        for (std::size_t n = 0; n < kinds.size(); ++n) {
            if (a.interval == kinds[n].interval && a.lifetime == kinds[n].lifetime) {
                known = true;
                if (born[n] < 0) born[n] = a.start;
                EXPECT_EQ(a.start, born[n]) << "one object, two birth seconds";
            }
        }
        EXPECT_TRUE(known) << "interval " << a.interval << " lifetime " << a.lifetime;
    }
    for (int b : born) ASSERT_GE(b, 0) << "an object never rang";
    // One second's delay, then two: the seconds move on by 0 or 1, then by 1 or 2.
    EXPECT_GE(born[1] - born[0], 0);
    EXPECT_LE(born[1] - born[0], 1);
    EXPECT_GE(born[2] - born[1], 1);
    EXPECT_LE(born[2] - born[1], 2);
    const int loop_start = born[2];

    // Each object rings in every second after its birth second (from the start
    // of the loop) that is a multiple of its interval, up to its death second,
    // and may ring in its death second too.
    for (std::size_t n = 0; n < kinds.size(); ++n) {
        std::vector<int> expected, seen;
        const int death = born[n] + kinds[n].lifetime;
        for (int s = std::max(born[n] + 1, loop_start); s < death; ++s) {
            if ((s - born[n]) % kinds[n].interval == 0) expected.push_back(s);
        }
        for (const Alarm& a : alarms) {
            if (a.interval == kinds[n].interval) seen.push_back(a.now);
        }
        if (kinds[n].lifetime % kinds[n].interval == 0 && !seen.empty() && seen.back() == death) {
            expected.push_back(death);
        }
        EXPECT_EQ(seen, expected) << "object " << n + 1 << " born in second " << born[n];
    }

    // Seconds never go back, and the count is the number of objects whose
    // lifetime is not over (either way in a death second).
    int last = 0;
    for (const Alarm& a : alarms) {
        EXPECT_GE(a.now, last);
        last = a.now;
        int surely_alive = 0, maybe_alive = 0;
        for (std::size_t n = 0; n < kinds.size(); ++n) {
            const int death = born[n] + kinds[n].lifetime;
            surely_alive += death > a.now;
            maybe_alive += death >= a.now;
        }
        EXPECT_GE(a.count, surely_alive) << "at second " << a.now;
        EXPECT_LE(a.count, maybe_alive) << "at second " << a.now;
    }
    // The last alarm belongs to the longest-lived object, whose death empties the ring.
    ASSERT_FALSE(alarms.empty());
    EXPECT_EQ(alarms.back().now, born[1] + 18);
    EXPECT_EQ(alarms.back().count, 1);

    const std::vector<std::string> expected_trace = {"getch 120", "delay 1000", "delay 2000", "getch 121"};
    EXPECT_EQ(run.trace(), expected_trace);
}

TEST(RingclockRun, EndOfInputEndsBothWaits) {
    const testkit::Run run = testkit::run("ringclock", {.input = "", .env = {}});
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(testkit::split_lines(run.out).back(), "end process normal   press any key");
    const std::vector<std::string> expected_trace = {"getch -1", "delay 1000", "delay 2000", "getch -1"};
    EXPECT_EQ(run.trace(), expected_trace);
}

// On a terminal, a key typed while the ring runs is neither shown nor lost: it
// ends the final wait, and the terminal is left as it was found.
TEST(RingclockTerminal, AKeyTypedDuringTheRunIsNotShownAndEndsTheLastWait) {
    if (!testkit::have_tool("tmux")) GTEST_SKIP() << "tmux is not installed";
    // On the real clock the ring runs for about 21 s: time to type into it.
    const testkit::TerminalRun run("ringclock", "VGALAB_CLOCK=real", 80, 50);
    ASSERT_TRUE(run.shows("press any key to start")) << run.tmux().history();
    run.tmux().send("s");
    ASSERT_TRUE(run.shows("Time : ")) << run.tmux().history();
    run.tmux().send("'~'");
    EXPECT_EQ(run.status(std::chrono::seconds(60)), 0) << run.tmux().history();
    const std::string screen = run.tmux().history();
    EXPECT_NE(screen.find("end process normal   press any key"), std::string::npos) << screen;
    EXPECT_EQ(screen.find('~'), std::string::npos) << screen;
    std::vector<std::string> keys;
    for (const std::string& line : run.trace())
        if (line.rfind("getch ", 0) == 0) keys.push_back(line);
    EXPECT_EQ(keys, (std::vector<std::string>{"getch 115", "getch 126"}));
    EXPECT_EQ(run.modes_after(), run.modes_before());
}

// The start key on a script at 0.5 s: the objects are born in seconds 0, 1 and
// 3, and every alarm falls where the schedule for a key in second 0 puts it;
// the run is the same, byte for byte, every time.
TEST(RingclockRun, AScriptedKeyInSecondZeroGivesItsSchedule) {
    testkit::TempDir temp("vgalab-keys");
    std::ofstream(temp.path("keys")) << "0.5 x\n";
    const testkit::Options options{.input = "", .env = {{"VGALAB_KEYS", temp.path("keys")}}};
    const testkit::Run run = testkit::run("ringclock", options);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    auto alarm = [](int now, int count, int start, int interval, int lifetime) {
        return "\aTime : " + std::to_string(now) + "  Alarm count = " + std::to_string(count) +
               "  Object start at : " + std::to_string(start) + "  interval " + std::to_string(interval) +
               "  lifetime " + std::to_string(lifetime) + "  \n";
    };
    EXPECT_EQ(run.out, "press any key to start\nstart\n" + alarm(4, 3, 0, 2, 10) + alarm(6, 3, 0, 2, 10) +
                           alarm(7, 3, 1, 6, 20) + alarm(8, 3, 3, 5, 15) + alarm(8, 3, 0, 2, 10) +
                           alarm(13, 2, 1, 6, 20) + alarm(13, 2, 3, 5, 15) + alarm(19, 1, 1, 6, 20) +
                           "end process normal   press any key\n");
    const std::vector<std::string> expected_trace = {"getch 120", "delay 1000", "delay 2000", "getch -1"};
    EXPECT_EQ(run.trace(), expected_trace);

    const testkit::Run again = testkit::run("ringclock", options);
    EXPECT_EQ(again.out, run.out);
    EXPECT_EQ(again.trace(), run.trace());
}
