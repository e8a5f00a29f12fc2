// One queue of key codes, fed by the display or by standard input. Extended keys
// are two codes: 0, then the PC scan code.
#pragma once

#include <cstddef>
#include <deque>

namespace vgalab {

namespace scan {
constexpr int up = 72, down = 80, left = 75, right = 77, home = 71, end = 79;
constexpr int page_up = 73, page_down = 81, insert = 82, del = 83;
constexpr int f1 = 59;  // F1..F10 are 59..68
constexpr int f11 = 133, f12 = 134;
}  // namespace scan

class KeyQueue {
public:
    void push(int code) { m_codes.push_back(code); }
    void push_extended(int scan_code) {
        push(0);
        push(scan_code);
    }
    bool empty() const { return m_codes.empty(); }
    std::size_t size() const { return m_codes.size(); }
    int pop() {
        int c = m_codes.front();
        m_codes.pop_front();
        return c;
    }
    void clear() { m_codes.clear(); }

private:
    std::deque<int> m_codes;
};

// Turns the bytes a terminal sends into key codes: printable bytes as
// themselves, Enter 13, Backspace 8, escape sequences of cursor and function
// keys as 0 and the scan code, NUL (Ctrl+@) as 0 and 3. Returns how many
// bytes of `bytes` it used; an incomplete escape sequence is left for the next
// call unless `final` is set, in which case a lone ESC is the Esc key (27).
std::size_t decode_terminal_keys(const char* bytes, std::size_t size, bool final, KeyQueue& keys);

}  // namespace vgalab
