// The presenting logic, driven in process through a display of the test's own
// on a real clock that the test moves: how many presents a busy loop, a pause
// and a key wait make, which displays are asked for keys, and how long waits
// block.
#include "screen/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console.h"
#include "console/keyboard.h"
#include "graphics.h"
#include "testing.h"

namespace {

namespace testing = vgalab::testing;

constexpr std::int64_t ms = 1'000'000;

// What the display was asked to do.
struct DisplayLog {
    int presents = 0;
    std::vector<std::int64_t> presented_at;  // real time of each present
    int polls = 0;
    std::vector<int> waits;  // the timeout of each wait, in milliseconds
    bool closed = false;
};

// A display that presents in `present_cost_ns` of real time, sleeps on the
// test's clock when it waits, and hands over its keys once their time has come.
class ScriptedDisplay final : public vgalab::Display {
public:
    ScriptedDisplay(DisplayLog& log, testing::ManualClock& clock, int fps, std::int64_t present_cost_ns,
                    std::vector<std::pair<std::int64_t, int>> keys)
        : m_log(log), m_clock(clock), m_fps(fps), m_cost(present_cost_ns), m_keys(std::move(keys)) {}

    bool open(const vgalab::DisplayContext&) override { return true; }
    void present(const vgalab::Surface&) override {
        ++m_log.presents;
        m_log.presented_at.push_back(m_clock.now_ns());
        m_clock.advance(m_cost);
    }
    void poll(vgalab::KeyQueue& keys) override {
        ++m_log.polls;
        while (!m_keys.empty() && m_keys.front().first <= m_clock.now_ns()) {
            keys.push(m_keys.front().second);
            m_keys.erase(m_keys.begin());
        }
    }
    // Wakes when the timeout is over or its next key comes, whichever is first.
    void wait(vgalab::KeyQueue& keys, int timeout_ms) override {
        m_log.waits.push_back(timeout_ms);
        std::int64_t until = m_clock.now_ns() + timeout_ms * ms;
        if (!m_keys.empty()) until = std::min(until, std::max(m_keys.front().first, m_clock.now_ns()));
        m_clock.advance(until - m_clock.now_ns());
        poll(keys);
    }
    int max_frames_per_second() const override { return m_fps; }
    void close() override { m_log.closed = true; }

private:
    DisplayLog& m_log;
    testing::ManualClock& m_clock;
    int m_fps;
    std::int64_t m_cost;
    std::vector<std::pair<std::int64_t, int>> m_keys;  // (real time, key code)
};

struct Rig {
    testing::ManualClock clock;
    DisplayLog log;
    std::int64_t start = clock.now_ns();

    // The platform holds the clock and the display: give it a fresh one of its
    // own before they go.
    ~Rig() { testing::reset(); }

    // A fresh platform showing a ScriptedDisplay; keys are (ns after start, code).
    void open(vgalab::ClockKind kind, int fps, bool owns_keyboard, std::int64_t present_cost_ns = 0,
              std::vector<std::pair<std::int64_t, int>> keys = {}, std::string input = "") {
        for (auto& key : keys) key.first += start;
        testing::Setup setup;
        setup.clock = kind;
        setup.real_clock = &clock;
        setup.input = std::move(input);
        setup.custom_display = vgalab::DisplayPlugin{
            "scripted",
            [this, fps, present_cost_ns, keys](bool) {
                return std::make_unique<ScriptedDisplay>(log, clock, fps, present_cost_ns, keys);
            },
            {owns_keyboard, false},
        };
        ASSERT_TRUE(testing::open_graphics(setup));
    }
    std::int64_t elapsed() { return clock.now_ns() - start; }
};

// A program's busy loop for `length` of real time: a clock reading and a
// small bar every `step`.
void busy_loop(Rig& rig, std::int64_t step, std::int64_t length) {
    const std::int64_t end = rig.elapsed() + length;
    for (int i = 0; rig.elapsed() < end; ++i) {
        dos::clock();
        dos::setfillstyle(dos::SOLID_FILL, i & 15);
        dos::bar(i % 600, 10, i % 600 + 8, 18);
        rig.clock.advance(step);
        if (i % 1024 == 0) testing::clear_trace();
    }
}

// While a program waits and its picture stays as it is, the display is
// looked at only once per idle interval: the wait blocks instead of waking
// for frames nobody would see.
void expect_idle_rate(int presents, std::int64_t length) {
    EXPECT_LE(presents, length / (vgalab::Screen::idle_present_ms * ms) + 1);
}

TEST(Presenting, BusyLoopPresentsAtTheDisplayRateOrAtMostItsShareOfTheTime) {
    struct Case {
        const char* what;
        int fps;
        std::int64_t present_cost_ns;
        int min_presents, max_presents;  // over two seconds of the loop
    };
    const Case cases[] = {
        {"a fast display: its full rate", 60, 0, 119, 121},
        // Presenting takes at most about 4% of the loop: 1 ms in every 25.
        {"a slow display: a bounded share", 60, 1 * ms, 77, 81},
        {"a very slow display: still a bounded share", 60, 10 * ms, 7, 9},
        {"a display that presents only while waiting", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.open(vgalab::ClockKind::real, c.fps, false, c.present_cost_ns);
        busy_loop(rig, 50'000, 1000 * ms);  // the cost of a present is learnt by then
        const int before = rig.log.presents;
        const std::int64_t from = rig.elapsed();
        busy_loop(rig, 50'000, 2000 * ms);
        const int presents = rig.log.presents - before;
        EXPECT_GE(presents, c.min_presents);
        EXPECT_LE(presents, c.max_presents);
        // At most 4.1% of the time in presents, but for one at the window's edge.
        EXPECT_LE((presents - 1) * c.present_cost_ns, (rig.elapsed() - from) * 41 / 1000);
        EXPECT_EQ(rig.log.polls, 0);  // a display that does not own the keys is not asked
    }
}

TEST(Presenting, PausesBlockUntilAFrameIsDue) {
    constexpr int idle_ms = vgalab::Screen::idle_present_ms;
    struct Case {
        const char* what;
        vgalab::ClockKind clock;
        int fps;
        bool owns_keyboard;
        std::int64_t real_time;  // delay(3000) takes this much real time
        int max_slice_ms;        // no wait or sleep is longer
    };
    const Case cases[] = {
        {"window: waits on the display, a present per idle interval", vgalab::ClockKind::real, 60, true, 3000 * ms,
         idle_ms},
        {"terminal: sleeps, a present per idle interval", vgalab::ClockKind::real, 30, false, 3000 * ms, idle_ms},
        {"no frames: one sleep", vgalab::ClockKind::real, 0, false, 3000 * ms, 3000},
        {"virtual clock: no real time passes", vgalab::ClockKind::virtual_time, 60, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.open(c.clock, c.fps, c.owns_keyboard);
        // A picture drawn just before the pause is shown within a frame.
        dos::bar(0, 0, 10, 10);
        const std::int64_t drawn = rig.clock.now_ns();
        const int at_open = rig.log.presents;
        const auto sleeps_at_open = rig.clock.sleeps().size();
        const auto waits_at_open = rig.log.waits.size();
        dos::delay(3000);
        const int presents = rig.log.presents - at_open;
        if (c.real_time > 0 && c.fps > 0) {
            ASSERT_GE(presents, 1);
            EXPECT_LE(rig.log.presented_at[static_cast<std::size_t>(at_open)] - drawn, 1000 * ms / c.fps + ms);
            expect_idle_rate(presents - 1, c.real_time);
            // Each wait or sleep ends at a due present or the end of the pause.
            EXPECT_LE(rig.log.waits.size() - waits_at_open + rig.clock.sleeps().size() - sleeps_at_open,
                      static_cast<std::size_t>(c.real_time / (idle_ms * ms) + 3));
        } else if (c.real_time == 0) {
            EXPECT_LE(presents, 1);
        }
        EXPECT_GE(rig.elapsed(), c.real_time);
        EXPECT_LT(rig.elapsed(), c.real_time + 10 * ms);
        EXPECT_GE(testing::now_ns(), 3000 * ms);
        std::int64_t longest = 0;
        for (auto i = waits_at_open; i < rig.log.waits.size(); ++i)
            longest = std::max<std::int64_t>(longest, rig.log.waits[i] * ms);
        for (auto i = sleeps_at_open; i < rig.clock.sleeps().size(); ++i)
            longest = std::max(longest, rig.clock.sleeps()[i]);
        EXPECT_LE(longest, c.max_slice_ms * ms);
        // Only a display that owns the keyboard is waited on or asked for keys.
        if (!c.owns_keyboard) {
            EXPECT_TRUE(rig.log.waits.empty());
            EXPECT_EQ(rig.log.polls, 0);
        }
    }
}

TEST(Presenting, KeysComeFromTheDisplayOnlyWhenItOwnsThem) {
    struct Case {
        const char* what;
        bool owns_keyboard;
        std::string input;  // standard input
        int key;            // what getch returns
        std::int64_t when;  // real time by then
    };
    const Case cases[] = {
        {"window: its key, half a second in", true, "s", 'w', 500 * ms},
        {"terminal: standard input's key at once", false, "s", 's', 0},
        {"terminal at the end of input: -1 at once", false, "", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.open(vgalab::ClockKind::real, 30, c.owns_keyboard, 0, {{500 * ms, 'w'}}, c.input);
        const int at_open = rig.log.presents;
        EXPECT_EQ(dos::getch(), c.key);
        EXPECT_GE(rig.elapsed(), c.when);
        EXPECT_LT(rig.elapsed(), c.when + 20 * ms);
        if (c.owns_keyboard) {
            // The picture did not change: the wait blocked until the key.
            expect_idle_rate(rig.log.presents - at_open, c.when);
            EXPECT_LE(rig.log.waits.size(), 2u);
        } else {
            EXPECT_EQ(rig.log.polls, 0);
        }
    }
}

TEST(Presenting, ABusyLoopGetsTheKeysOfADisplayThatOwnsThem) {
    Rig rig;
    rig.open(vgalab::ClockKind::real, 60, true, 0, {{100 * ms, 'k'}, {100 * ms, 0}, {100 * ms, vgalab::scan::up}});
    busy_loop(rig, 10'000, 200 * ms);
    EXPECT_EQ(dos::getch(), 'k');
    EXPECT_EQ(dos::getch(), 0);
    EXPECT_EQ(dos::getch(), vgalab::scan::up);
    EXPECT_LT(rig.elapsed(), 220 * ms);  // they were waiting; getch did not wait
}

TEST(Presenting, ClosegraphClosesTheDisplay) {
    Rig rig;
    rig.open(vgalab::ClockKind::virtual_time, 60, true);
    EXPECT_FALSE(rig.log.closed);
    dos::closegraph();
    EXPECT_TRUE(rig.log.closed);
}

}  // namespace
