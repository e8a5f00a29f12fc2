// The graphics screen: the surface, the display showing it, the recorder and
// snapshots watching it, and the pace at which the display is refreshed.
// Presenting never sits on the hot path: it rides on platform calls (clock
// readings, pauses, key waits) and takes a bounded share of a busy loop's time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "files/recorder.h"
#include "host/host.h"
#include "picture/surface.h"
#include "screen/display.h"

namespace vgalab {

class Input;
class KeyQueue;
class TimeSource;
class Trace;

struct ScreenSettings {
    std::string display = "auto";  // a display's name, or "auto"
    // A display of the caller's own in place of the named one (tests).
    std::optional<DisplayPlugin> custom_display;
    std::string snapshot;                             // path prefix of the snapshots; empty: none
    std::string record;                               // .gif path of the recording; empty: none
    std::string title;                                // the program's name, for the window title
    TerminalMode terminal = TerminalMode::automatic;  // how the terminal display draws
};

class Screen {
public:
    // Keys that the display owns go into `keys`; `time` is the program's clock.
    Screen(ScreenSettings settings, TimeSource& time, KeyQueue& keys, Input& input, Trace& trace);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool is_open() const { return m_open; }
    // False when no display could be opened.
    bool open();
    void close();

    Surface& surface() { return m_surface; }
    // Meaningful while open.
    const DisplayTraits& traits() const { return m_traits; }

    // From every platform call: the recorder's look, and now and then a present.
    void pump() {
        if (m_open) pump_slow();
        if constexpr (host::shares_thread_with_page) host::yield_if_due();
    }
    // A pause of `ns` nanoseconds of program time, presenting meanwhile.
    void pause(std::int64_t ns);
    // While waiting for keys: presents when due, then moves the keys the
    // display owns into the queue, sleeping up to timeout_ms for them. Only
    // for a display that owns the keyboard.
    void wait_for_display_keys(int timeout_ms);
    // Presents when due at the waiting rate (used by waits on standard input).
    void present_while_waiting() { present_if_due(true); }
    // How long a wait may block before the display is due a present: until
    // the next frame when the picture changed since the last one, else
    // idle_present_ms; -1 (for ever) when no display shows frames.
    int wait_budget_ms() const;
    // While nothing changes, a waiting display is still looked at this often,
    // so that it notices what changed outside (a terminal's new size).
    static constexpr int idle_present_ms = 1000;

    // An open display that presents frames, and so wants waits cut into slices.
    bool showing_frames() const;
    // An open display that owns the keyboard.
    bool keys_from_display() const { return m_open && m_display && m_traits.owns_keyboard; }

    // Presents made since the screen was built (benchmarks report the rate).
    std::uint64_t frames_presented() const { return m_frames_presented; }

    // Writes the next snapshot file, if snapshots are asked for and the screen is open.
    void snapshot();
    bool takes_snapshots() const { return m_open && !m_settings.snapshot.empty(); }
    // A recording or a snapshot could not be written (said on standard error then).
    bool write_failed() const { return m_write_failed; }

private:
    void pump_slow();
    bool picture_due() const;
    void present_if_due(bool waiting);

    ScreenSettings m_settings;
    TimeSource& m_time;
    KeyQueue& m_keys;
    Input& m_input;
    Trace& m_trace;
    Surface m_surface;
    std::unique_ptr<Display> m_display;
    DisplayTraits m_traits;
    std::unique_ptr<Recorder> m_recorder;
    bool m_recorder_tried = false;
    bool m_open = false;
    bool m_write_failed = false;
    int m_snapshot_count = 0;
    std::int64_t m_last_present_ns = 0;  // on the real clock
    std::int64_t m_present_cost_ns = 0;  // running average of one present
    unsigned m_pump_calls = 0;
    std::uint64_t m_presented_generation = 0;
    std::uint64_t m_frames_presented = 0;
};

}  // namespace vgalab
