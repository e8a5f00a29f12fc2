#include "runtime.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

#include "files/png_writer.h"
#include "console/terminal_guard.h"

namespace vgalab {

namespace {

Runtime* g_runtime = nullptr;

void warn(const char* variable, const char* value) {
    std::fprintf(stderr, "vgalab: ignoring %s=%s (not understood)\n", variable, value);
}

void run_at_exit() {
    if (g_runtime) g_runtime->at_exit();
}

// A standard stream closed at start would hand its number to the next file
// opened (the trace, a recording), and console text would end up in that file.
void occupy_closed_standard_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
}

// The clock counts from program start: make the runtime before main runs.
[[maybe_unused]] const bool g_started_before_main = (Runtime::get(), true);

}  // namespace

Settings Settings::from_environment() {
    Settings s;
    if (const char* v = std::getenv("VGALAB_DISPLAY"); v && *v) {
        const std::string value = v;
        if (value == "auto") s.display = DisplayKind::automatic;
        else if (value == "window") s.display = DisplayKind::window;
        else if (value == "terminal") s.display = DisplayKind::terminal;
        else if (value == "headless") s.display = DisplayKind::headless;
        else if (value == "none") s.display = DisplayKind::none;
        else warn("VGALAB_DISPLAY", v);
    }
    if (const char* v = std::getenv("VGALAB_CLOCK"); v && *v) {
        const std::string value = v;
        if (value == "real") s.clock = ClockKind::real;
        else if (value == "virtual") s.clock = ClockKind::virtual_time;
        else warn("VGALAB_CLOCK", v);
    }
    if (const char* v = std::getenv("VGALAB_EPOCH"); v && *v) {
        char* end = nullptr;
        errno = 0;
        const long long epoch = std::strtoll(v, &end, 10);
        if (errno == 0 && end && *end == '\0' && epoch >= 0 && epoch <= INT32_MAX) s.epoch = epoch;
        else warn("VGALAB_EPOCH", v);
    }
    if (const char* v = std::getenv("VGALAB_SNAPSHOT")) s.snapshot = v;
    if (const char* v = std::getenv("VGALAB_RECORD")) s.record = v;
    if (const char* v = std::getenv("VGALAB_TRACE")) s.trace = v;
    return s;
}

Runtime::Runtime(const Settings& settings, std::unique_ptr<ByteSource> input)
    : m_settings(settings),
      m_time(settings.clock, settings.epoch),
      m_input(std::move(input)),
      m_stdout_is_tty(isatty(STDOUT_FILENO) == 1) {
    m_trace.to_file(m_settings.trace);
}

Runtime::~Runtime() {
    if (m_graphics_open) close_graphics();
}

Runtime& Runtime::get() {
    if (!g_runtime) {
        // Never destroyed: exit handlers and signal handlers may still need it.
        occupy_closed_standard_streams();
        terminal_guard::install();
        g_runtime = new Runtime(Settings::from_environment(), make_stdin_source());
        std::atexit(run_at_exit);
    }
    return *g_runtime;
}

void Runtime::replace(std::unique_ptr<Runtime> runtime) {
    get();
    delete g_runtime;
    g_runtime = runtime.release();
}

void Runtime::write_stdout(const char* text, std::size_t size) {
    if (m_capture) {
        m_captured.append(text, size);
        return;
    }
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, text, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // nowhere to write to; the program goes on
        text += n;
        size -= static_cast<std::size_t>(n);
    }
}

void Runtime::capture_stdout(bool mirror_while_graphics) {
    m_capture = true;
    m_capture_mirror = mirror_while_graphics;
    m_stdout_is_tty = false;
}

bool Runtime::mirror_console() const {
    if (m_capture) return m_capture_mirror;
    if (!m_stdout_is_tty || !m_display) return true;
    return !m_display->owns_terminal() && !m_display->owns_keyboard();
}

void Runtime::console_write(const char* text, std::size_t size) {
    if (!m_graphics_open) {
        write_stdout(text, size);
        return;
    }
    for (std::size_t i = 0; i < size; ++i) m_surface.console_put(text[i]);
    if (mirror_console()) write_stdout(text, size);
    pump();
}

void Runtime::console_echo(const char* text, std::size_t size) {
    if (m_input.is_terminal() && !line_input_from_keys()) {
        // The terminal has shown it already.
        if (m_graphics_open)
            for (std::size_t i = 0; i < size; ++i) m_surface.console_put(text[i]);
        return;
    }
    console_write(text, size);
}

bool Runtime::line_input_from_keys() const {
    return keys_from_display() || (m_graphics_open && m_input.raw_held());
}

bool Runtime::showing_frames() const {
    return m_graphics_open && m_display && m_display->max_frames_per_second() > 0;
}

bool Runtime::keys_from_display() const {
    return m_graphics_open && m_display && m_display->owns_keyboard();
}

bool Runtime::open_graphics() {
    if (m_graphics_open) close_graphics();
    m_display = open_display(m_settings.display, program_invocation_short_name);
    if (!m_display) return false;
    m_surface.reset();
    m_graphics_open = true;
    m_last_present_ns = 0;
    m_presented_generation = m_surface.generation() - 1;
    if (!m_settings.record.empty() && !m_recorder_tried) {
        m_recorder_tried = true;
        m_recorder = make_gif_recorder(m_settings.record);
    }
    if (m_recorder) m_recorder->observe(m_surface, m_time.current_ns());
    present_if_due(true);
    return true;
}

void Runtime::close_graphics() {
    if (!m_graphics_open) return;
    if (m_recorder) {
        m_recorder->finish(m_surface, m_time.current_ns());
        m_recorder.reset();
    }
    m_graphics_open = false;
    if (m_display) {
        m_display->close();
        m_display.reset();
    }
}

void Runtime::graphics_not_initialized() {
    static const char message[] = "\r\nGraphics Error: Graphics not initialized (use 'initgraph')\r\n\r\n";
    write_stdout(message, sizeof message - 1);
    m_trace.flush();
    std::exit(255);
}

void Runtime::pump_slow() {
    if (m_recorder) m_recorder->observe(m_surface, m_time.current_ns());
    // A busy loop calls this millions of times a second: look at the real
    // clock only every 16th call.
    if ((++m_pump_calls & 15) == 0) present_if_due(false);
}

void Runtime::present_if_due(bool waiting) {
    if (!m_display) return;
    const int fps = m_display->max_frames_per_second();
    if (fps <= 0) return;
    const std::int64_t now = steady_ns();
    // While the program waits, frames come at the display's rate. In a busy
    // loop, presenting may take at most about 2.5% of the time, so a slow
    // display (a software-rendered window) shows fewer frames instead of
    // slowing the program down.
    std::int64_t interval = 1'000'000'000LL / fps;
    if (!waiting) interval = std::max(interval, 39 * m_present_cost_ns);
    if (now - m_last_present_ns < interval) return;
    if (m_display->owns_keyboard()) m_display->poll(m_keys);
    if (waiting || m_surface.generation() != m_presented_generation) {
        m_display->present(m_surface);
        m_presented_generation = m_surface.generation();
        const std::int64_t done = steady_ns();
        m_present_cost_ns = (3 * m_present_cost_ns + (done - now)) / 4;
        m_last_present_ns = done;
    } else {
        m_last_present_ns = now;
    }
}

void Runtime::pause(std::int64_t ns) {
    // A program is most often interrupted while it pauses: what it did so far
    // is in the trace by then.
    m_trace.flush();
    if (m_time.kind() == ClockKind::virtual_time) {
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
        const std::int64_t slice = showing_frames() ? std::min<std::int64_t>(left, 10'000'000) : left;
        if (keys_from_display())
            m_display->wait(m_keys, static_cast<int>((slice + 999'999) / 1'000'000));
        else
            std::this_thread::sleep_for(std::chrono::nanoseconds(slice));
    }
}

int Runtime::next_key() {
    pump();
    m_trace.flush();
    for (;;) {
        if (!m_keys.empty()) return m_keys.pop();
        present_if_due(true);
        if (keys_from_display()) {
            m_display->poll(m_keys);
            if (m_keys.empty()) m_display->wait(m_keys, 10);
            continue;
        }
        if (m_input.at_end()) return -1;
        m_input.read_keys(m_keys, showing_frames() ? 10 : -1);
        if (m_keys.empty() && m_input.at_end()) return -1;
    }
}

void Runtime::snapshot_now() {
    if (m_settings.snapshot.empty() || !m_graphics_open) return;
    const std::string path = m_settings.snapshot + "-" + std::to_string(++m_snapshot_count) + ".png";
    std::string error;
    if (!write_png(m_surface, path, error))
        std::fprintf(stderr, "vgalab: cannot write snapshot %s: %s\n", path.c_str(), error.c_str());
}

void Runtime::at_exit() {
    if (m_exited) return;
    m_exited = true;
    if (m_graphics_open) {
        snapshot_now();
        close_graphics();
    }
    m_trace.flush();
}

}  // namespace vgalab
