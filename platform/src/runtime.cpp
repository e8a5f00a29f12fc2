#include "runtime.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/terminal_guard.h"
#include "host/host.h"

namespace vgalab {

namespace {

void warn(const char* variable, const char* value) {
    std::fprintf(stderr, "vgalab: ignoring %s=%s (not understood)\n", variable, value);
}

void run_at_exit() {
    if (Runtime* runtime = Runtime::existing()) runtime->at_exit();
}

// Runs after every other exit step (the recording's end, the trace's last
// lines, the terminal): a run whose output was lost, which its writer has
// said on standard error, does not end as a success.
void end_status(int status, void*) {
    const Runtime* runtime = Runtime::existing();
    if (status != 0 || !runtime || !runtime->output_lost()) return;
    std::fflush(nullptr);
    _exit(1);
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
        if (value == "auto" || find_display(value)) s.display = value;
        else warn("VGALAB_DISPLAY", v);
    }
    if (const char* v = std::getenv("VGALAB_TERMINAL"); v && *v) {
        const std::string value = v;
        if (value == "auto") s.terminal = TerminalMode::automatic;
        else if (value == "kitty") s.terminal = TerminalMode::kitty;
        else if (value == "sixel") s.terminal = TerminalMode::sixel;
        else if (value == "blocks") s.terminal = TerminalMode::blocks;
        else warn("VGALAB_TERMINAL", v);
    }
    if (const char* v = std::getenv("VGALAB_CLOCK"); v && *v) {
        const std::string value = v;
        if (value == "real") s.clock = ClockKind::real;
        else if (value == "virtual") s.clock = ClockKind::virtual_time;
        else warn("VGALAB_CLOCK", v);
    }
    if (const char* v = std::getenv("VGALAB_EPOCH"); v && *v) {
        // Decimal digits and nothing else: no sign, no white space on either side.
        const std::string_view value = v;
        std::int64_t epoch = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), epoch);
        const bool digits_only = value.find_first_not_of("0123456789") == std::string_view::npos;
        if (digits_only && error == std::errc() && end == value.data() + value.size() && epoch <= INT32_MAX)
            s.epoch = epoch;
        else std::fprintf(stderr, "vgalab: ignoring VGALAB_EPOCH=%s (takes whole seconds, 0 to 2147483647)\n", v);
    }
    if (const char* v = std::getenv("VGALAB_SNAPSHOT")) s.snapshot = v;
    if (const char* v = std::getenv("VGALAB_RECORD")) s.record = v;
    if (const char* v = std::getenv("VGALAB_TRACE")) s.trace = v;
    if (const char* v = std::getenv("VGALAB_KEYS"); v && *v) s.keys = v;
    return s;
}

namespace {

// A key script that cannot be read or has a malformed line would run the
// program on other keys than meant: it is refused before the program starts.
Settings with_key_script(Settings s) {
    if (s.keys.empty()) return s;
    std::string error;
    s.key_script = KeyScript::load(s.keys, error);
    if (!s.key_script) {
        std::fprintf(stderr, "vgalab: VGALAB_KEYS=%s: %s\n", s.keys.c_str(), error.c_str());
        std::exit(2);
    }
    return s;
}

ScreenSettings screen_settings(const Settings& s) {
    return {s.display, s.custom_display, s.snapshot, s.record, program_invocation_short_name, s.terminal};
}

}  // namespace

Runtime::Runtime(const Settings& settings, std::unique_ptr<ByteSource> input)
    : m_settings(settings),
      m_time(settings.clock, settings.epoch, settings.real_clock),
      m_input(std::move(input)),
      m_screen(screen_settings(settings), m_time, m_keys, m_input, m_trace),
      m_key_script(settings.key_script),
      m_console(m_input, m_keys, m_screen, m_trace, m_time, m_key_script ? &*m_key_script : nullptr) {
    m_trace.to_file(m_settings.trace);
}

Runtime& Runtime::make_instance() {
    if (!s_instance) {
        occupy_closed_standard_streams();
#ifdef __GLIBC__
        on_exit(end_status, nullptr);  // before the guard's exit hook, so it runs after it
#else
        // No on_exit (the web build's C library): a page's output cannot be lost.
        static_cast<void>(&end_status);
#endif
        terminal_guard::install();
        s_instance = new Runtime(with_key_script(Settings::from_environment()), host::make_console_source());
        std::atexit(run_at_exit);
    }
    return *s_instance;
}

void Runtime::replace(std::unique_ptr<Runtime> runtime) {
    get();
    delete s_instance;
    s_instance = runtime.release();
}

void Runtime::graphics_not_initialized() {
    static const char message[] = "\r\nGraphics Error: Graphics not initialized (use 'initgraph')\r\n\r\n";
    m_console.write_stdout(message, sizeof message - 1);
    m_trace.flush();
    std::exit(255);
}

void Runtime::at_exit() {
    if (m_exited) return;
    m_exited = true;
    if (m_screen.is_open()) {
        m_screen.snapshot();
        m_screen.close();
    }
    m_trace.flush();
}

}  // namespace vgalab
