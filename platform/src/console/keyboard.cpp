#include "console/keyboard.h"

#include <cstring>
#include <string_view>

namespace vgalab {

namespace {

struct Sequence {
    const char* bytes;
    int scan;
};

// What common terminals send for the cursor and function keys (xterm, VT220, linux console).
constexpr Sequence sequences[] = {
    {"\x1b[A", scan::up},       {"\x1b[B", scan::down},     {"\x1b[C", scan::right},    {"\x1b[D", scan::left},
    {"\x1bOA", scan::up},       {"\x1bOB", scan::down},     {"\x1bOC", scan::right},    {"\x1bOD", scan::left},
    {"\x1b[H", scan::home},     {"\x1b[F", scan::end},      {"\x1bOH", scan::home},     {"\x1bOF", scan::end},
    {"\x1b[1~", scan::home},    {"\x1b[4~", scan::end},     {"\x1b[7~", scan::home},    {"\x1b[8~", scan::end},
    {"\x1b[2~", scan::insert},  {"\x1b[3~", scan::del},     {"\x1b[5~", scan::page_up}, {"\x1b[6~", scan::page_down},
    {"\x1bOP", scan::f1},       {"\x1bOQ", scan::f1 + 1},   {"\x1bOR", scan::f1 + 2},   {"\x1bOS", scan::f1 + 3},
    {"\x1b[11~", scan::f1},     {"\x1b[12~", scan::f1 + 1}, {"\x1b[13~", scan::f1 + 2}, {"\x1b[14~", scan::f1 + 3},
    {"\x1b[[A", scan::f1},      {"\x1b[[B", scan::f1 + 1},  {"\x1b[[C", scan::f1 + 2},  {"\x1b[[D", scan::f1 + 3},
    {"\x1b[[E", scan::f1 + 4},  {"\x1b[15~", scan::f1 + 4}, {"\x1b[17~", scan::f1 + 5}, {"\x1b[18~", scan::f1 + 6},
    {"\x1b[19~", scan::f1 + 7}, {"\x1b[20~", scan::f1 + 8}, {"\x1b[21~", scan::f1 + 9},
};

bool is_final_byte(char c) { return (c >= 0x40 && c <= 0x7e); }

}  // namespace

std::size_t decode_terminal_keys(const char* bytes, std::size_t size, bool final, KeyQueue& keys) {
    std::size_t i = 0;
    while (i < size) {
        const char c = bytes[i];
        if (c != '\x1b') {
            if (c == '\n' || c == '\r') keys.push(13);
            else if (c == 0x7f) keys.push(8);
            // Ctrl+@ sends NUL; the PC gives it as an extended key, 0 and 3, so
            // that a 0 is always followed by its scan code.
            else if (c == '\0') keys.push_extended(3);
            else keys.push(static_cast<unsigned char>(c));
            ++i;
            continue;
        }
        const std::size_t left = size - i;
        bool matched = false, partial = false;
        for (const auto& s : sequences) {
            const std::size_t n = std::strlen(s.bytes);
            if (left >= n && std::memcmp(bytes + i, s.bytes, n) == 0) {
                keys.push_extended(s.scan);
                i += n;
                matched = true;
                break;
            }
            if (left < n && std::memcmp(bytes + i, s.bytes, left) == 0) partial = true;
        }
        if (matched) continue;
        if (partial && !final) return i;  // wait for the rest of the sequence
        // The kitty graphics answer (ESC _ G ... ESC \) is the terminal's, not a
        // key: one that comes after the display stopped waiting for it is dropped.
        if (left >= 2 && bytes[i + 1] == '_' && (left == 2 || bytes[i + 2] == 'G')) {
            const auto end = std::string_view(bytes + i, left).find("\x1b\\", 2);
            if (end != std::string_view::npos) {
                i += end + 2;
                continue;
            }
            if (!final) return i;
        }
        // An unknown CSI/SS3 sequence is swallowed whole rather than typed as text.
        if (left >= 2 && (bytes[i + 1] == '[' || bytes[i + 1] == 'O')) {
            std::size_t j = i + 2;
            if (bytes[i + 1] == '[')
                while (j < size && !is_final_byte(bytes[j])) ++j;
            if (j < size) {
                i = j + 1;
                continue;
            }
            if (!final) return i;
        }
        keys.push(27);
        ++i;
    }
    return i;
}

}  // namespace vgalab
