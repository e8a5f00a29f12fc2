/*
 * Builds a Runtime from a test's Setup and installs it as the process-wide one. The remaining
 * functions look up the current Runtime at each call, so they act on the one the last reset() put
 * in place.
 */
#include "testing.h"

#include <cstdio>
#include <cstdlib>

#include "graphics.h"
#include "runtime.h"

namespace vgalab::testing {

void reset(const Setup& setup) {
    Settings settings;
    settings.display = setup.display;
    settings.clock = setup.clock;
    settings.epoch = setup.epoch;
    settings.custom_display = setup.custom_display;
    settings.real_clock = setup.real_clock;
    if (!setup.keys.empty()) {
        std::string error;
        settings.key_script = KeyScript::parse(setup.keys, error);
        // A bad script ends the whole test program, since a run without its keys would test
        // something else.
        if (!settings.key_script) {
            std::fprintf(stderr, "testing::reset: key script %s\n", error.c_str());
            std::abort();
        }
    }
    auto runtime = std::make_unique<Runtime>(settings, make_string_source(setup.input, setup.terminal));
    runtime->console().capture_stdout(setup.mirror_stdout);
    if (setup.trace_calls) runtime->trace().to_memory();
    Runtime::replace(std::move(runtime));
}

bool open_graphics(const Setup& setup) {
    reset(setup);
    int driver = dos::DETECT, mode = 0;
    dos::initgraph(&driver, &mode, "");
    // Whatever opening traced is dropped, so trace() starts with the test's own calls.
    clear_trace();
    // initgraph receives DETECT through the pointer and must have left VGA there; any other value
    // counts as not opened.
    return driver == dos::VGA;
}

std::string output() { return Runtime::get().console().captured_stdout(); }
void clear_output() { Runtime::get().console().captured_stdout().clear(); }
std::vector<std::string> trace() { return Runtime::get().trace().lines(); }
void clear_trace() { Runtime::get().trace().clear_lines(); }
Surface& surface() { return Runtime::get().screen().surface(); }
void press_key(int code) { Runtime::get().keys().push(code); }
void press_extended_key(int scan_code) { Runtime::get().keys().push_extended(scan_code); }
std::int64_t now_ns() { return Runtime::get().time().current_ns(); }
void advance_ns(std::int64_t ns) { Runtime::get().time().advance(ns); }

}  // namespace vgalab::testing
