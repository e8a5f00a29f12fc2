// Standard input for the console: keys (getch) and lines (dos::cin) from one
// byte stream, which is the real standard input or, in tests, a string.
#pragma once

#include <termios.h>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "console/keyboard.h"

namespace vgalab {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes; 0 at the end of input; -1 when nothing came within
    // timeout_ms (a negative timeout waits for ever).
    virtual long read(char* buf, std::size_t size, int timeout_ms) = 0;
    virtual bool is_terminal() const = 0;
    // Holds a terminal unechoed and key by key from now on; true when it is so
    // held. The modes it holds (for a return from Ctrl+Z), or nullptr.
    virtual bool hold_keys() { return false; }
    virtual const termios* held_modes() const { return nullptr; }
};

std::unique_ptr<ByteSource> make_stdin_source();
// `bytes`, then the end of input. As a terminal: keys come as a terminal sends
// them (escape sequences) and console lines key by key, as when held.
std::unique_ptr<ByteSource> make_string_source(std::string bytes, bool as_terminal = false);

// The terminal on standard input in raw mode for as long as this lives: keys
// one by one, unechoed; Ctrl+C still signals. Nothing when `enable` is false
// or standard input is not a terminal.
class RawMode {
public:
    explicit RawMode(bool enable);
    ~RawMode();
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;

    bool active() const { return m_active; }
    const termios& modes() const { return m_raw; }

private:
    termios m_saved{};
    termios m_raw{};
    bool m_active = false;
};

class Input {
public:
    explicit Input(std::unique_ptr<ByteSource> source) : m_source(std::move(source)) {}

    bool is_terminal() const { return m_source->is_terminal(); }
    bool at_end() const { return m_end && m_pending.empty(); }

    // Moves the keys that standard input holds into `keys`, waiting up to
    // timeout_ms for the first. On a terminal it reads unechoed in raw mode
    // and decodes escape sequences; otherwise each byte is one key.
    // False at the end of input.
    bool read_keys(KeyQueue& keys, int timeout_ms);

    // One line, with its "\n" if it had one; false at the end of input with
    // nothing read. Waits up to timeout_ms for more (negative: for ever) and
    // returns false with `timed_out` set when nothing complete came.
    bool read_line(std::string& line, int timeout_ms, bool& timed_out);
    // Appends to `line` the whole lines of nothing but white space that have
    // been read already and come next, without waiting for more.
    void take_blank_lines(std::string& line);

    // From the first use of the console or the keyboard to the end of the
    // program, a terminal on standard input is held unechoed and non-canonical
    // (signals still on): a key typed while the program runs is not shown and
    // waits for the next getch, and console lines are edited and echoed by
    // the platform. Idempotent; nothing for a pipe or a file.
    void hold() {
        if (m_hold_tried) return;
        m_hold_tried = true;
        m_held = m_source->hold_keys();
    }
    bool held() const { return m_held; }
    const termios* held_modes() const { return m_source->held_modes(); }

    // Bytes read from standard input by someone else (the terminal display's
    // questions to the terminal) that were keys: they come next.
    void put_back(const std::string& bytes) { m_pending += bytes; }

private:
    bool fill(int timeout_ms);  // reads more into m_pending; false on timeout or end

    std::unique_ptr<ByteSource> m_source;
    std::string m_pending;
    std::size_t m_scanned = 0;  // how much of m_pending read_line has searched for a line end
    bool m_end = false;
    bool m_hold_tried = false;
    bool m_held = false;
};

}  // namespace vgalab
