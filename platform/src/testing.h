// In-process test support: gives a test a fresh platform (virtual clock, headless
// screen, scripted standard input, captured console output and trace) so that a
// program's classes can be driven without starting the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "time/clock.h"
#include "screen/display.h"
#include "picture/surface.h"

namespace vgalab::testing {

struct Setup {
    ClockKind clock = ClockKind::virtual_time;
    std::int64_t epoch = TimeSource::default_epoch;
    DisplayKind display = DisplayKind::headless;
    std::string input;        // the bytes standard input delivers, then end of input
    bool mirror_stdout = true;  // console text also counted in output() while graphics is open
};

// Replaces the process-wide platform state with a fresh one: time 0, generator
// state 1, graphics closed, key queue empty, console output and trace captured
// in memory instead of going to standard output and VGALAB_TRACE.
void reset(const Setup& setup = {});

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
