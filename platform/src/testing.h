// In-process test support: gives a test a fresh platform (virtual clock, headless
// screen, scripted standard input, captured console output and trace) so that a
// program's classes can be driven without starting the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "picture/surface.h"
#include "screen/display.h"
#include "time/clock.h"

namespace vgalab::testing {

// Real time that moves only when told to, or when the platform sleeps on it.
class ManualClock final : public RealClock {
public:
    // Far from 0, as the steady clock is, so that nothing looks due at start.
    explicit ManualClock(std::int64_t start_ns = 1'000'000'000'000) : m_now(start_ns) {}
    std::int64_t now_ns() override { return m_now; }
    void sleep_ns(std::int64_t ns) override {
        m_sleeps.push_back(ns);
        m_now += ns;
    }
    void advance(std::int64_t ns) { m_now += ns; }
    // The length of each sleep the platform took, in order.
    const std::vector<std::int64_t>& sleeps() const { return m_sleeps; }

private:
    std::int64_t m_now;
    std::vector<std::int64_t> m_sleeps;
};

struct Setup {
    ClockKind clock = ClockKind::virtual_time;
    std::int64_t epoch = TimeSource::default_epoch;
    std::string display = "headless";  // a display's name
    // A display of the test's own in place of `display`: its factory and traits.
    std::optional<DisplayPlugin> custom_display;
    // Real time as the test moves it, in place of the system's steady clock.
    RealClock* real_clock = nullptr;
    std::string input;          // the bytes standard input delivers, then end of input
    bool terminal = false;      // standard input behaves as a held terminal (keys as it sends them, lines key by key)
    std::string keys;           // a key script (the text of a VGALAB_KEYS file) in place of the keyboard; must parse
    bool mirror_stdout = true;  // console text also counted in output() while graphics is open
    bool trace_calls = true;    // false: no trace at all, as without VGALAB_TRACE
};

// Replaces the process-wide platform state with a fresh one: time 0, generator
// state 1, graphics closed, key queue empty, console output and trace captured
// in memory instead of going to standard output and VGALAB_TRACE.
void reset(const Setup& setup = {});

// reset(setup), then the graphics screen opened as a program opens it
// (initgraph with DETECT), and the trace emptied. False when no screen opened.
bool open_graphics(const Setup& setup = {});

// Console text written since reset (what standard output would have shown).
std::string output();
void clear_output();

// Trace lines since reset, without their line ends.
std::vector<std::string> trace();
void clear_trace();

// The graphics surface (valid whether or not graphics is open).
Surface& surface();

// Puts key codes in the key queue, as a key press would (extended keys as 0
// and the scan code), ahead of what standard input holds.
void press_key(int code);
void press_extended_key(int scan_code);

// Nanoseconds of program time since reset.
std::int64_t now_ns();
// Moves the virtual clock on without a reading (to stand at a known time).
void advance_ns(std::int64_t ns);

}  // namespace vgalab::testing
