#include "console/console_io.h"

#include <poll.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/input.h"
#include "console/key_script.h"
#include "console/keyboard.h"
#include "files/trace.h"
#include "screen/screen.h"
#include "time/clock.h"

namespace vgalab {

Console::Console(Input& input, KeyQueue& keys, Screen& screen, Trace& trace, TimeSource& time, KeyScript* script)
    : m_input(input),
      m_keys(keys),
      m_screen(screen),
      m_trace(trace),
      m_time(time),
      m_script(script),
      m_stdout_is_tty(isatty(STDOUT_FILENO) == 1) {}

void Console::write_stdout(const char* text, std::size_t size) {
    if (m_capture) {
        m_captured.append(text, size);
        return;
    }
    // After a failed write the rest would not follow on: it is dropped.
    if (m_stdout_failed) return;
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, text, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            // Standard output left non-blocking by whoever started us.
            pollfd p{STDOUT_FILENO, POLLOUT, 0};
            ::poll(&p, 1, -1);
            continue;
        }
        if (n <= 0) {
            // Said once; the program goes on, and ends with a failure status.
            m_stdout_failed = true;
            std::fprintf(stderr, "vgalab: cannot write standard output: %s\n", std::strerror(n < 0 ? errno : EIO));
            return;
        }
        text += n;
        size -= static_cast<std::size_t>(n);
    }
}

void Console::capture_stdout(bool mirror_while_graphics) {
    m_capture = true;
    m_capture_mirror = mirror_while_graphics;
    m_stdout_is_tty = false;
}

bool Console::mirror_to_stdout() const {
    if (m_capture) return m_capture_mirror;
    if (!m_stdout_is_tty) return true;
    return !m_screen.traits().owns_terminal && !m_screen.traits().owns_keyboard;
}

void Console::claim() {
    // A script is the keyboard: the terminal's own keys are not asked for.
    if (!m_script) m_input.hold();
}

void Console::write(const char* text, std::size_t size) {
    claim();
    if (!m_screen.is_open()) {
        write_stdout(text, size);
        return;
    }
    m_screen.surface().console_write(std::string_view(text, size));
    if (mirror_to_stdout()) write_stdout(text, size);
    m_screen.pump();
}

void Console::echo(const char* text, std::size_t size) {
    if (m_input.is_terminal() && !line_input_from_keys()) {
        // The terminal has shown it already.
        if (m_screen.is_open()) m_screen.surface().console_write(std::string_view(text, size));
        return;
    }
    write(text, size);
}

bool Console::line_input_from_keys() const { return m_script || m_screen.keys_from_display() || m_input.held(); }

int Console::next_key() {
    claim();
    m_screen.pump();
    m_trace.flush();
    if (m_script) return next_scripted_key();
    for (;;) {
        if (!m_keys.empty()) return m_keys.pop();
        if (m_screen.keys_from_display()) {
            m_screen.wait_for_display_keys(std::max(m_screen.wait_budget_ms(), 1));
            continue;
        }
        m_screen.present_while_waiting();
        if (m_input.at_end()) return -1;
        m_input.read_keys(m_keys, m_screen.wait_budget_ms());
        if (m_keys.empty() && m_input.at_end()) return -1;
    }
}

// The wait for a scripted key is a pause until its time: on the virtual clock
// time moves on to it at once, on the real clock the program sleeps (the
// screen presenting meanwhile).
int Console::next_scripted_key() {
    for (;;) {
        if (!m_scripted.empty()) return m_scripted.pop();
        if (m_script->done()) return -1;
        const std::int64_t now = m_time.current_ns();
        if (m_script->next_at_ns() <= now) {
            m_script->take_due(now, m_scripted);
            continue;
        }
        m_screen.pause(m_script->next_at_ns() - now);
    }
}

// One line of console input from the keys (window, held terminal), with its
// echo and editing on the screen.
bool Console::edit_line(std::string& line) {
    line.clear();
    for (;;) {
        const int key = next_key();
        if (key < 0) return !line.empty();
        // Ctrl+D (or Ctrl+Z) on an empty line ends the input, as on a terminal.
        if ((key == 4 || key == 26) && line.empty()) return false;
        if (key == 0) {
            next_key();  // the scan code of a cursor or function key: not text
            continue;
        }
        if (key == 13 || key == 10) {
            write("\n", 1);
            line += '\n';
            return true;
        }
        if (key == 8 || key == 127) {
            if (!line.empty()) {
                line.pop_back();
                write("\b \b", 3);
            }
            continue;
        }
        if (key == 21) {  // Ctrl+U: the whole line
            for (; !line.empty(); line.pop_back()) write("\b \b", 3);
            continue;
        }
        if (key < 32 || key > 126) continue;
        const char c = static_cast<char>(key);
        line += c;
        write(&c, 1);
    }
}

bool Console::fetch() {
    if (m_in.pos < m_in.line.size()) return true;
    if (m_in.end) return false;
    claim();
    m_screen.pump();
    // A wait for a line is a wait for input, as getch is.
    m_screen.snapshot();
    bool got;
    if (line_input_from_keys()) {
        got = edit_line(m_in.line);
    } else {
        bool timed_out = false;
        // Blocks until a line comes or the display is due a present.
        do
            got = m_input.read_line(m_in.line, m_screen.wait_budget_ms(), timed_out), m_screen.pump(),
            m_screen.present_while_waiting();
        while (!got && timed_out);
        // Blank lines that follow, already read, come along: a reader skips
        // them all alike, and a run of them is echoed (and scrolled) at once.
        // Not when each wait for a line is a snapshot: each has its picture.
        if (got && !m_screen.takes_snapshots() && std::all_of(m_in.line.begin(), m_in.line.end(), is_space))
            m_input.take_blank_lines(m_in.line);
        if (got) echo(m_in.line.data(), m_in.line.size());
    }
    m_in.pos = 0;
    if (!got) {
        m_in.line.clear();
        m_in.end = true;
    }
    return got;
}

bool Console::skip_space() {
    for (;;) {
        if (!fetch()) {
            m_in.failed = true;
            return false;
        }
        while (m_in.pos < m_in.line.size() && is_space(m_in.line[m_in.pos])) ++m_in.pos;
        if (m_in.pos < m_in.line.size()) return true;
    }
}

}  // namespace vgalab
