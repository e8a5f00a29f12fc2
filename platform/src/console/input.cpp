#include "console/input.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>

#include "console/terminal_guard.h"

namespace vgalab {

namespace {

class StdinSource final : public ByteSource {
public:
    StdinSource() : m_terminal(isatty(STDIN_FILENO) == 1) {}

    long read(char* buf, std::size_t size, int timeout_ms) override {
        if (timeout_ms >= 0) {
            pollfd p{STDIN_FILENO, POLLIN, 0};
            int r;
            do r = ::poll(&p, 1, timeout_ms);
            while (r < 0 && errno == EINTR);
            if (r == 0) return -1;
        }
        for (;;) {
            ssize_t n = ::read(STDIN_FILENO, buf, size);
            if (n >= 0) return static_cast<long>(n);
            if (errno == EINTR) continue;
            if (errno == EAGAIN) return -1;
            return 0;  // a read error ends the input like a closed pipe
        }
    }
    bool is_terminal() const override { return m_terminal; }
    bool hold_keys() override {
        if (m_terminal && !m_raw) m_raw.emplace(true);
        return m_raw && m_raw->active();
    }
    const termios* held_modes() const override { return m_raw && m_raw->active() ? &m_raw->modes() : nullptr; }

private:
    bool m_terminal;
    std::optional<RawMode> m_raw;
};

class StringSource final : public ByteSource {
public:
    StringSource(std::string bytes, bool as_terminal) : m_bytes(std::move(bytes)), m_terminal(as_terminal) {}
    long read(char* buf, std::size_t size, int) override {
        const std::size_t n = std::min(size, m_bytes.size() - m_pos);
        m_bytes.copy(buf, n, m_pos);
        m_pos += n;
        return static_cast<long>(n);
    }
    bool is_terminal() const override { return m_terminal; }
    bool hold_keys() override { return m_terminal; }

private:
    std::string m_bytes;
    std::size_t m_pos = 0;
    bool m_terminal;
};

}  // namespace

RawMode::RawMode(bool enable) {
    if (!enable || !isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &m_saved) != 0) return;
    m_raw = m_saved;
    // Keys one by one and unechoed, Ctrl+S, Ctrl+Q and Ctrl+V as keys too;
    // Ctrl+C still interrupts (ISIG stays).
    m_raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
    m_raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR));
    m_raw.c_cc[VMIN] = 1;
    m_raw.c_cc[VTIME] = 0;
    m_active = tcsetattr(STDIN_FILENO, TCSANOW, &m_raw) == 0;
    // Ctrl+Z gives the shell the terminal as it was found; on fg the raw
    // modes come back.
    if (m_active) terminal_guard::set_resume_state(&m_raw, nullptr);
}

RawMode::~RawMode() {
    if (!m_active) return;
    terminal_guard::set_resume_state(nullptr, nullptr);
    tcsetattr(STDIN_FILENO, TCSANOW, &m_saved);
}

std::unique_ptr<ByteSource> make_stdin_source() { return std::make_unique<StdinSource>(); }
std::unique_ptr<ByteSource> make_string_source(std::string bytes, bool as_terminal) {
    return std::make_unique<StringSource>(std::move(bytes), as_terminal);
}

bool Input::fill(int timeout_ms) {
    if (m_end) return false;
    char buf[4096];
    const long n = m_source->read(buf, sizeof buf, timeout_ms);
    if (n < 0) return false;
    if (n == 0) {
        m_end = true;
        return false;
    }
    m_pending.append(buf, static_cast<std::size_t>(n));
    return true;
}

bool Input::read_keys(KeyQueue& keys, int timeout_ms) {
    if (!is_terminal()) {
        // A pipe or file: each byte is one key, and only one is taken so that
        // the rest stays for line input.
        if (m_pending.empty()) fill(timeout_ms);
        if (m_pending.empty()) return !m_end;
        keys.push(static_cast<unsigned char>(m_pending.front()));
        m_pending.erase(0, 1);
        m_scanned = 0;
        return true;
    }
    hold();
    if (m_pending.empty()) fill(timeout_ms);
    std::size_t used = decode_terminal_keys(m_pending.data(), m_pending.size(), false, keys);
    if (used < m_pending.size()) {
        // Terminals send a key's escape sequence in one write; give a split
        // one a moment to arrive before a lone ESC is taken as the Esc key.
        fill(30);
        used = decode_terminal_keys(m_pending.data(), m_pending.size(), true, keys);
    }
    m_pending.erase(0, used);
    m_scanned = 0;
    return !at_end();
}

bool Input::read_line(std::string& line, int timeout_ms, bool& timed_out) {
    timed_out = false;
    for (;;) {
        // Searched on from where the last search ended, so a line that comes
        // in many reads is not searched again from its start for each.
        const auto nl = m_pending.find('\n', std::min(m_scanned, m_pending.size()));
        if (nl != std::string::npos) {
            line.assign(m_pending, 0, nl + 1);
            m_pending.erase(0, nl + 1);
            m_scanned = 0;
            return true;
        }
        m_scanned = m_pending.size();
        if (m_end) {
            if (m_pending.empty()) return false;
            line.swap(m_pending);
            m_pending.clear();
            m_scanned = 0;
            return true;
        }
        if (!fill(timeout_ms) && !m_end) {
            timed_out = true;
            return false;
        }
    }
}

void Input::take_blank_lines(std::string& line) {
    std::size_t taken = 0;
    for (std::size_t p = 0; p < m_pending.size(); ++p) {
        const char c = m_pending[p];
        if (c == '\n') taken = p + 1;
        else if (c != ' ' && c != '\t' && c != '\r' && c != '\v' && c != '\f') break;
    }
    line.append(m_pending, 0, taken);
    m_pending.erase(0, taken);
    m_scanned = 0;
}

}  // namespace vgalab
