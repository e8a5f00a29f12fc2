// The process-wide platform state behind the dos:: functions: settings, clock,
// keyboard, console, graphics screen and its observers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "time/clock.h"
#include "screen/display.h"
#include "console/input.h"
#include "console/keyboard.h"
#include "files/recorder.h"
#include "picture/surface.h"
#include "files/trace.h"

namespace vgalab {

struct Settings {
    DisplayKind display = DisplayKind::automatic;
    ClockKind clock = ClockKind::real;
    std::int64_t epoch = TimeSource::default_epoch;
    std::string snapshot;  // path prefix
    std::string record;    // .gif path
    std::string trace;     // file path

    // Reads the VGALAB_* variables; a value it does not understand is reported
    // on standard error and the default is used.
    static Settings from_environment();
};

class Runtime {
public:
    explicit Runtime(const Settings& settings, std::unique_ptr<ByteSource> input);
    ~Runtime();

    static Runtime& get();
    // Replaces the instance (tests).
    static void replace(std::unique_ptr<Runtime> runtime);

    const Settings& settings() const { return m_settings; }
    TimeSource& time() { return m_time; }
    Trace& trace() { return m_trace; }
    Surface& surface() { return m_surface; }
    KeyQueue& keys() { return m_keys; }
    Input& input() { return m_input; }

    std::uint32_t& rand_state() { return m_rand_state; }

    // Standard output: written at once, or kept in memory for tests.
    void write_stdout(const char* text, std::size_t size);
    void capture_stdout(bool mirror_while_graphics);
    bool stdout_is_terminal() const { return m_stdout_is_tty; }
    std::string& captured_stdout() { return m_captured; }

    // Console text: on the graphics screen while it is open, and on standard
    // output unless a display shows it to the user there already.
    void console_write(const char* text, std::size_t size);
    // The echo of console input: the terminal has echoed it already when
    // standard input is one, so then only the graphics screen gets it.
    void console_echo(const char* text, std::size_t size);

    // Graphics screen.
    bool graphics_open() const { return m_graphics_open; }
    bool open_graphics();
    void close_graphics();
    [[noreturn]] void graphics_not_initialized();

    // Bounded-rate presenting and recording; called from every platform call.
    void pump() {
        if (m_graphics_open) pump_slow();
    }
    // A pause of `ns` nanoseconds of program time.
    void pause(std::int64_t ns);
    // The next key code (getch): -1 at the end of input.
    int next_key();
    // True when the keys of console input come one by one (window, raw terminal)
    // rather than as lines of standard input.
    bool line_input_from_keys() const;

    // Writes the next VGALAB_SNAPSHOT file, if that setting is given and the
    // graphics screen is open.
    void snapshot_now();
    // The program ends: the last snapshot, the recording's end, the screen closed.
    void at_exit();

private:
    void pump_slow();
    void present_if_due(bool waiting);
    bool mirror_console() const;
    bool showing_frames() const;     // an open display that presents frames
    bool keys_from_display() const;  // an open display that owns the keyboard

    Settings m_settings;
    TimeSource m_time;
    Trace m_trace;
    Surface m_surface;
    KeyQueue m_keys;
    Input m_input;
    std::unique_ptr<Display> m_display;
    std::unique_ptr<Recorder> m_recorder;
    bool m_recorder_tried = false;
    bool m_graphics_open = false;
    bool m_stdout_is_tty = false;
    bool m_capture = false;
    bool m_capture_mirror = true;
    std::string m_captured;
    std::uint32_t m_rand_state = 1;
    int m_snapshot_count = 0;
    std::int64_t m_last_present_ns = 0;
    std::int64_t m_present_cost_ns = 0;  // running average of one present
    unsigned m_pump_calls = 0;
    std::uint64_t m_presented_generation = 0;
    bool m_exited = false;
};

}  // namespace vgalab
