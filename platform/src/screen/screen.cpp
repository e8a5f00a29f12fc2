#include "screen/screen.h"

#include <algorithm>
#include <cstdio>

#include "console/keyboard.h"
#include "console/terminal_guard.h"
#include "files/png_writer.h"
#include "files/trace.h"
#include "time/clock.h"

namespace vgalab {

Screen::Screen(ScreenSettings settings, TimeSource& time, KeyQueue& keys, Input& input, Trace& trace)
    : m_settings(std::move(settings)), m_time(time), m_keys(keys), m_input(input), m_trace(trace) {}

Screen::~Screen() { close(); }

bool Screen::open() {
    if (m_open) close();
    const DisplayContext context{m_settings.title, m_input, m_settings.terminal};
    OpenedDisplay opened = m_settings.custom_display ? open_display(*m_settings.custom_display, context)
                                                     : open_display(m_settings.display, context);
    if (!opened.display) return false;
    m_display = std::move(opened.display);
    m_traits = opened.traits;
    m_surface.reset();
    m_open = true;
    // A traced call must reach the trace, so then pixels take the long way.
    dos::detail::direct_screen = m_trace.enabled() ? nullptr : &m_surface.memory();
    m_last_present_ns = 0;
    m_presented_generation = m_surface.generation() - 1;
    if (!m_settings.record.empty() && !m_recorder_tried) {
        m_recorder_tried = true;
        m_recorder = make_gif_recorder(m_settings.record);
        if (!m_recorder) m_write_failed = true;
    }
    if (m_recorder) m_recorder->observe(m_surface, m_time.current_ns());
    present_if_due(true);
    return true;
}

void Screen::close() {
    if (!m_open) return;
    if (m_recorder) {
        m_recorder->finish(m_surface, m_time.current_ns());
        if (m_recorder->failed()) m_write_failed = true;
        m_recorder.reset();
    }
    m_open = false;
    dos::detail::direct_screen = nullptr;
    if (m_display) {
        m_display->close();
        m_display.reset();
    }
}

bool Screen::showing_frames() const { return m_open && m_display && m_display->max_frames_per_second() > 0; }

void Screen::pump_slow() {
    if (m_recorder) m_recorder->observe(m_surface, m_time.current_ns());
    // A busy loop calls this millions of times a second: look at the real
    // clock only every 16th call.
    if ((++m_pump_calls & 15) == 0) present_if_due(false);
}

// The picture changed since the last present, or the terminal came back to
// the program (fg) and has to be drawn again.
bool Screen::picture_due() const {
    return m_surface.generation() != m_presented_generation || terminal_guard::resumed_pending();
}

int Screen::wait_budget_ms() const {
    if (!showing_frames()) return -1;
    if (!picture_due()) return idle_present_ms;
    const std::int64_t interval = 1'000'000'000LL / m_display->max_frames_per_second();
    const std::int64_t left = m_last_present_ns + interval - m_time.real().now_ns();
    return left <= 0 ? 0 : static_cast<int>((left + 999'999) / 1'000'000);
}

void Screen::present_if_due(bool waiting) {
    if (!m_display) return;
    const int fps = m_display->max_frames_per_second();
    if (fps <= 0) return;
    RealClock& real = m_time.real();
    const std::int64_t now = real.now_ns();
    // While the program waits, frames come at the display's rate. In a busy
    // loop, presenting may take at most about 4% of the time, so a slow
    // display (a window on a busy display server) shows fewer frames instead
    // of slowing the program down.
    std::int64_t interval = 1'000'000'000LL / fps;
    if (!waiting) interval = std::max(interval, 24 * m_present_cost_ns);
    // An unchanged picture waits the idle interval: a waiting program sleeps.
    if (waiting && !picture_due()) interval = std::int64_t{idle_present_ms} * 1'000'000;
    if (now - m_last_present_ns < interval) return;
    if (m_traits.owns_keyboard) m_display->poll(m_keys);
    if (waiting || m_surface.generation() != m_presented_generation) {
        m_display->present(m_surface);
        ++m_frames_presented;
        m_presented_generation = m_surface.generation();
        const std::int64_t done = real.now_ns();
        m_present_cost_ns = (3 * m_present_cost_ns + (done - now)) / 4;
        m_last_present_ns = done;
    } else {
        m_last_present_ns = now;
    }
}

void Screen::pause(std::int64_t ns) {
    // A program is most often interrupted while it pauses: what it did so far
    // is in the trace by then.
    m_trace.flush();
    if (m_time.kind() == ClockKind::virtual_time) {
        // What was drawn before the pause is seen at its own time.
        pump();
        m_time.advance(ns);
        pump();
        present_if_due(true);
        return;
    }
    const std::int64_t deadline = m_time.current_ns() + ns;
    for (;;) {
        pump();
        present_if_due(true);
        const std::int64_t left = deadline - m_time.current_ns();
        if (left <= 0) return;
        const int budget = wait_budget_ms();
        const std::int64_t slice = budget < 0 ? left : std::min<std::int64_t>(left, std::max(budget, 1) * 1'000'000LL);
        if (keys_from_display()) m_display->wait(m_keys, static_cast<int>((slice + 999'999) / 1'000'000));
        else m_time.real().sleep_ns(slice);
    }
}

void Screen::wait_for_display_keys(int timeout_ms) {
    present_if_due(true);
    if (!keys_from_display()) return;
    m_display->poll(m_keys);
    if (m_keys.empty()) m_display->wait(m_keys, timeout_ms);
}

void Screen::snapshot() {
    if (m_settings.snapshot.empty() || !m_open) return;
    const std::string path = m_settings.snapshot + "-" + std::to_string(++m_snapshot_count) + ".png";
    std::string error;
    if (!write_png(m_surface, path, error)) {
        std::fprintf(stderr, "vgalab: cannot write snapshot %s: %s\n", path.c_str(), error.c_str());
        m_write_failed = true;
    }
}

}  // namespace vgalab
