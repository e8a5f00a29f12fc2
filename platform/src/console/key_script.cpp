/*
 * Turns the text of a key script into timed lists of key codes and hands them out as the program's
 * clock advances. Loading reads the whole file into memory and passes it to the parser, which
 * splits it into lines and has one helper read the time and another the keys. The first malformed
 * line ends parsing with a message and no script. Entries are kept in time order, and a cursor
 * into them marks what has been taken, so a script plays once from front to back.
 */
#include "console/key_script.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/keyboard.h"

namespace vgalab {

namespace {

struct Named {
    const char* name;
    int scan;
};

// F1 to F10 have consecutive scan codes and are counted up from the first; F11 and F12 lie outside
// that run and have their own constants.
constexpr Named named_keys[] = {
    {"Up", scan::up},      {"Down", scan::down}, {"Left", scan::left},    {"Right", scan::right},
    {"Home", scan::home},  {"End", scan::end},   {"PgUp", scan::page_up}, {"PgDn", scan::page_down},
    {"Ins", scan::insert}, {"Del", scan::del},   {"F1", scan::f1},        {"F2", scan::f1 + 1},
    {"F3", scan::f1 + 2},  {"F4", scan::f1 + 3}, {"F5", scan::f1 + 4},    {"F6", scan::f1 + 5},
    {"F7", scan::f1 + 6},  {"F8", scan::f1 + 7}, {"F9", scan::f1 + 8},    {"F10", scan::f1 + 9},
    {"F11", scan::f11},    {"F12", scan::f12},
};

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Ignores case for ASCII letters only. The lengths are compared first, so the loop cannot run past
// the end of b.
bool same_name(std::string_view a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Seconds as digits with an optional fraction, to nanoseconds; false when the
// text is not such a number or is too large to be a program time.
bool parse_seconds(std::string_view text, std::int64_t& ns) {
    // Nine digits give at most 999,999,999 seconds, about 10^18 ns, which fits in 64 bits. Leading
    // zeros count towards the nine.
    constexpr std::size_t max_whole_digits = 9;  // below 31 years
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    // Refuses "" and "."; "5." and ".5" both pass.
    if (whole.empty() && fraction.empty()) return false;
    if (whole.size() > max_whole_digits) return false;
    std::int64_t seconds = 0, nanos = 0;
    for (char c : whole) {
        if (c < '0' || c > '9') return false;
        seconds = seconds * 10 + (c - '0');
    }
    // The weight of the first decimal in nanoseconds, divided by ten per digit: "1.25" adds
    // 200,000,000 and 50,000,000 to one second.
    std::int64_t scale = 100'000'000;
    for (char c : fraction) {
        if (c < '0' || c > '9') return false;
        nanos += (c - '0') * scale;  // digits past the nanosecond count for nothing
        scale /= 10;
    }
    ns = seconds * 1'000'000'000 + nanos;
    return true;
}

// The keys of one line; false with `error` at the first thing that is not a key.
bool parse_keys(std::string_view text, std::vector<int>& codes, std::string& error) {
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\\') {
            if (i + 1 == text.size()) {
                error = "a \\ at the end of the line (write \\\\ for the key)";
                return false;
            }
            const char e = text[i + 1];
            i += 2;
            switch (e) {
            case 'r': codes.push_back(13); break;
            case 'n': codes.push_back(10); break;
            case 't': codes.push_back(9); break;
            case 'b': codes.push_back(8); break;
            case 'e': codes.push_back(27); break;
            case '\\': codes.push_back('\\'); break;
            case 'x': {
                // Each position is checked before it is read, so a line ending in "\x4" is
                // refused. "\x41" gives 4 * 16 + 1 = 65.
                const int hi = i < text.size() ? hex_digit(text[i]) : -1;
                const int lo = i + 1 < text.size() ? hex_digit(text[i + 1]) : -1;
                if (hi < 0 || lo < 0) {
                    error = "\\x needs two hexadecimal digits";
                    return false;
                }
                codes.push_back(hi * 16 + lo);
                i += 2;
                break;
            }
            default: error = std::string("unknown escape \\") + e; return false;
            }
            continue;
        }
        if (c == '<') {
            const std::size_t close = text.find('>', i + 1);
            // Without a closing bracket the rest of the line serves as the name, for the message
            // only, since the table is then not searched.
            const std::string_view name =
                close == std::string_view::npos ? text.substr(i + 1) : text.substr(i + 1, close - i - 1);
            const Named* found = nullptr;
            if (close != std::string_view::npos)
                for (const Named& k : named_keys)
                    if (same_name(name, k.name)) found = &k;
            if (!found) {
                error = "unknown key <" + std::string(name.substr(0, 20)) +
                        (close == std::string_view::npos ? "" : ">") + " (write \\x3C for the key <)";
                return false;
            }
            // The 0 must come first: it tells the reader of the keys that a scan code follows.
            codes.push_back(0);
            codes.push_back(found->scan);
            i = close + 1;
            continue;
        }
        // Through unsigned char, bytes above 127 become 128 to 255 and not negative codes.
        codes.push_back(static_cast<unsigned char>(c));
        ++i;
    }
    return true;
}

}  // namespace

std::optional<KeyScript> KeyScript::parse(std::string_view text, std::string& error) {
    KeyScript script;
    std::size_t line_number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Counted before any line is skipped, so the number in a message matches the file,
        // comments and blank lines included.
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // a file with CR LF line ends
        // A line of spaces alone is not empty here; it goes on and is refused for having no time.
        if (line.empty() || line.front() == '#') continue;

        auto refuse = [&](const std::string& what) {
            error = "line " + std::to_string(line_number) + ": " + what;
            return std::nullopt;
        };
        // One space parts the time from the keys; any further space is the Space key.
        const std::size_t space = line.find(' ');
        Entry entry;
        if (space == std::string_view::npos || !parse_seconds(line.substr(0, space), entry.at_ns))
            return refuse("expected SECONDS KEYS, as in \"1.5 y\"");
        // Equal times are allowed and keep their order in the file. Taking keys stops at the first
        // entry not yet due, so it relies on times that never decrease.
        if (!script.m_entries.empty() && entry.at_ns < script.m_entries.back().at_ns)
            return refuse("its time is before the line above's");
        std::string key_error;
        // "1.5  y", with two spaces, gives the codes 32 and 121.
        if (!parse_keys(line.substr(space + 1), entry.codes, key_error)) return refuse(key_error);
        if (entry.codes.empty()) return refuse("no keys after the time");
        script.m_entries.push_back(std::move(entry));
    }
    return script;
}

std::optional<KeyScript> KeyScript::load(const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) text.append(buf, n);
    const bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may change errno.
    const int read_errno = errno;
    std::fclose(file);
    if (failed) {
        error = std::strerror(read_errno);
        return std::nullopt;
    }
    return parse(text, error);
}

// With entries at 1, 2 and 5 seconds, a call at 3 seconds pushes the first two and leaves the
// cursor on the third; a second call at the same time pushes nothing.
void KeyScript::take_due(std::int64_t now_ns, KeyQueue& keys) {
    for (; m_next < m_entries.size() && m_entries[m_next].at_ns <= now_ns; ++m_next)
        for (int code : m_entries[m_next].codes) keys.push(code);
}

}  // namespace vgalab
