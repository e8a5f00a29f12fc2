// Keys on a script, in place of the keyboard: each line of the script is
// `SECONDS KEYS`, the keys typed once the program's clock has reached that
// many seconds since start. Keys are bytes, with the escapes \r (Enter), \n,
// \t, \b, \e (Esc), \\ and \xHH, and names in angle brackets for the keys that
// arrive as two codes: <Up>, <Down>, <Left>, <Right>, <Home>, <End>, <PgUp>,
// <PgDn>, <Ins>, <Del>, <F1> ... <F12>. Blank lines and lines starting with '#'
// are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vgalab {

class KeyQueue;

class KeyScript {
public:
    struct Entry {
        std::int64_t at_ns;      // program time at which the keys are typed
        std::vector<int> codes;  // key codes, a two-code key as 0 and its scan code
    };

    // The script in `text`; nullopt and `error` ("line N: what is wrong") when
    // a line is malformed.
    static std::optional<KeyScript> parse(std::string_view text, std::string& error);
    // The same for the file at `path`; `error` also says when it cannot be read.
    static std::optional<KeyScript> load(const std::string& path, std::string& error);

    const std::vector<Entry>& entries() const { return m_entries; }

    // True when every line's keys have been taken: the keyboard is at end of input.
    bool done() const { return m_next == m_entries.size(); }
    // When the next line's keys are typed; only when not done().
    std::int64_t next_at_ns() const { return m_entries[m_next].at_ns; }
    // Moves the keys of every line due at now_ns into `keys`.
    void take_due(std::int64_t now_ns, KeyQueue& keys);

private:
    std::vector<Entry> m_entries;
    std::size_t m_next = 0;
};

}  // namespace vgalab
