// The process-wide owner behind the dos:: functions: it reads the settings,
// makes the pieces (clock, trace, keys, standard input, screen, console,
// generator) and wires them to each other. The pieces do the work.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "console/console_io.h"
#include "console/generator.h"
#include "console/input.h"
#include "console/key_script.h"
#include "console/keyboard.h"
#include "files/trace.h"
#include "screen/display.h"
#include "screen/screen.h"
#include "time/clock.h"

namespace vgalab {

struct Settings {
    std::string display = "auto";  // a display's name, or "auto"
    TerminalMode terminal = TerminalMode::automatic;
    ClockKind clock = ClockKind::real;
    std::int64_t epoch = TimeSource::default_epoch;
    std::string snapshot;  // path prefix
    std::string record;    // .gif path
    std::string trace;     // file path
    std::string keys;      // key script path
    // The key script in place of the keyboard (read from `keys` at start).
    std::optional<KeyScript> key_script;

    // In place of the named display and of the system's steady clock (tests).
    std::optional<DisplayPlugin> custom_display;
    RealClock* real_clock = nullptr;

    // Reads the VGALAB_* variables; a value it does not understand is reported
    // on standard error and the default is used.
    static Settings from_environment();
};

class Runtime {
public:
    Runtime(const Settings& settings, std::unique_ptr<ByteSource> input);

    // Made on first use, before main; never destroyed (exit and signal
    // handlers may still need it). Inline: every platform call starts here.
    static Runtime& get() {
        if (Runtime* runtime = s_instance) [[likely]]
            return *runtime;
        return make_instance();
    }
    // The instance, or null before it is made.
    static Runtime* existing() { return s_instance; }
    // Replaces the instance (tests).
    static void replace(std::unique_ptr<Runtime> runtime);

    const Settings& settings() const { return m_settings; }
    TimeSource& time() { return m_time; }
    Trace& trace() { return m_trace; }
    KeyQueue& keys() { return m_keys; }
    Input& input() { return m_input; }
    Screen& screen() { return m_screen; }
    Console& console() { return m_console; }
    Generator& generator() { return m_generator; }

    // True when some output could not be written: standard output, the trace,
    // a recording or a snapshot. Each says so on standard error when it
    // happens; a program that then ends with status 0 ends with 1 instead.
    bool output_lost() const { return m_console.stdout_failed() || m_trace.failed() || m_screen.write_failed(); }

    // A graphics call while the screen is closed: the old library's message, then exit.
    [[noreturn]] void graphics_not_initialized();
    // The program ends: the last snapshot, the recording's end, the screen closed.
    void at_exit();

private:
    static Runtime& make_instance();
    static inline Runtime* s_instance = nullptr;

    Settings m_settings;
    TimeSource m_time;
    Trace m_trace;
    KeyQueue m_keys;
    Input m_input;
    Screen m_screen;
    std::optional<KeyScript> m_key_script;
    Console m_console;
    Generator m_generator;
    bool m_exited = false;
};

}  // namespace vgalab
