/*
 * Finds out what a terminal can draw by writing query sequences to it and reading the replies from
 * the same stream that carries the user's keys. queries() builds the text, ask() sends it and
 * collects bytes until the device attributes reply or the timeout, and take_answers() sorts those
 * bytes into Answers and typed keys. choose() then turns the answers, the user's setting and
 * inside_multiplexer() into a drawing mode.
 */
#include "screen/terminal_probe.h"

#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "time/clock.h"

namespace vgalab::terminal_probe {

namespace {

// A 1x1 image that kitty checks and answers for, without keeping it.
constexpr std::string_view kitty_query = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view size_queries = "\x1b[14t\x1b[16t";
constexpr std::string_view graphics_query = "\x1b[?2;1;0S";
constexpr std::string_view device_attributes_query = "\x1b[c";

// Splits parameters at semicolons, with an empty field read as 0: "6;;8" gives 6, 0, 8, and empty
// text gives a single 0, so the result is never empty.
std::vector<int> numbers(std::string_view text) {
    std::vector<int> out;
    int value = 0;
    bool any = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            // The cap keeps a long run of digits from overflowing int: the largest intermediate
            // value is 10,000,009.
            value = std::min(value * 10 + (c - '0'), 1'000'000);
            any = true;
        } else if (c == ';') {
            out.push_back(any ? value : 0);
            value = 0;
            any = false;
        }
    }
    out.push_back(any ? value : 0);
    return out;
}

// A CSI answer: ESC [ parameters final; the parameters and final byte go to
// `params` and `final_byte`. 0 when bytes do not start one; -1 when cut short.
long csi_length(std::string_view bytes, std::string_view& params, char& final_byte) {
    // A lone ESC may be the start of a sequence whose rest has not arrived yet, so it counts as
    // cut short.
    if (bytes.size() < 2) return bytes == "\x1b" ? -1 : 0;
    if (bytes[0] != '\x1b' || bytes[1] != '[') return 0;
    for (std::size_t i = 2; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if ((c >= '0' && c <= '9') || c == ';' || c == '?') continue;
        if (c < 0x40 || c > 0x7e) return 0;
        params = bytes.substr(2, i - 2);
        final_byte = c;
        return static_cast<long>(i + 1);
    }
    return -1;
}

}  // namespace

std::string queries(bool ask_kitty, bool ask_sixel) {
    std::string out;
    if (ask_kitty) out += kitty_query;
    out += size_queries;
    if (ask_sixel) out += graphics_query;
    // Goes last because terminals reply in order and nearly all know this query: once its reply is
    // in, ask() need not wait for the others.
    out += device_attributes_query;
    return out;
}

// Returns how many bytes were dealt with. Unless `final` is set, it stops at a sequence that is
// cut short, so the caller must keep the tail and pass it again with more bytes appended.
std::size_t take_answers(std::string_view bytes, bool final, Answers& answers, std::string& typed) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::string_view rest = bytes.substr(i);
        if (rest[0] != '\x1b') {
            typed += rest[0];
            ++i;
            continue;
        }
        // The kitty answer: ESC _ G ... ; OK ESC backslash.
        if (rest.size() >= 2 && rest[1] == '_') {
            if (rest.size() >= 3 && rest[2] != 'G') {
                typed += rest[0];
                ++i;
                continue;
            }
            const auto end = rest.find("\x1b\\");
            if (end == std::string_view::npos) {
                if (!final) return i;
                typed += rest[0];
                ++i;
                continue;
            }
            // The check above leaves 'G' as the third byte, so `end` is at least 3 here. A reply
            // of "i=31;OK" sets kitty; an error reply is swallowed without setting it.
            const std::string_view body = rest.substr(3, end - 3);
            const auto semi = body.find(';');
            if (semi != std::string_view::npos && body.substr(semi + 1) == "OK") answers.kitty = true;
            i += end + 2;
            continue;
        }
        std::string_view params;
        char final_byte = 0;
        const long n = csi_length(rest, params, final_byte);
        if (n < 0) {
            if (!final) return i;
            typed += rest[0];
            ++i;
            continue;
        }
        bool answer = false;
        if (n > 0 && !params.empty() && params[0] == '?' && final_byte == 'c') {
            answer = true;
            answers.device_attributes = true;
            const auto values = numbers(params.substr(1));
            // The first value is the terminal's class, not a feature, so it is skipped: "?62;4"
            // reports sixel through its second value.
            for (std::size_t k = 1; k < values.size(); ++k)
                if (values[k] == 4) answers.sixel = true;
        } else if (n > 0 && final_byte == 't' && !params.empty() && params[0] != '?') {
            const auto values = numbers(params);
            // Height comes before width: "4;600;800" is an area 800 wide and 600 high.
            if (values.size() == 3 && (values[0] == 4 || values[0] == 6)) {
                answer = true;
                (values[0] == 4 ? answers.area_height : answers.cell_height) = values[1];
                (values[0] == 4 ? answers.area_width : answers.cell_width) = values[2];
            }
        } else if (n > 0 && final_byte == 'S' && params.substr(0, 1) == "?") {
            const auto values = numbers(params.substr(1));
            if (values.size() >= 2 && values[0] == 2) {
                answer = true;
                if (values[1] == 0 && values.size() == 4) {
                    answers.graphics_width = values[2];
                    answers.graphics_height = values[3];
                }
            }
        }
        if (!answer) {
            // A key's escape sequence (a cursor key): it is the program's.
            typed += rest[0];
            // Only the ESC is passed on here; the following bytes go through the plain branch, so
            // a key's sequence keeps its order.
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(n);
    }
    return i;
}

Answers ask(int in, int out, const std::string& queries, int timeout_ms, std::string& typed) {
    Answers answers;
    for (std::size_t done = 0; done < queries.size();) {
        const ssize_t n = ::write(out, queries.data() + done, queries.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return answers;
        done += static_cast<std::size_t>(n);
    }
    const std::int64_t deadline = steady_ns() + std::int64_t{timeout_ms} * 1'000'000;
    std::string pending;
    while (!answers.device_attributes) {
        // Rounded up, so a remainder under a millisecond still waits 1 ms instead of ending early.
        const std::int64_t left_ms = (deadline - steady_ns() + 999'999) / 1'000'000;
        if (left_ms <= 0) break;
        pollfd fd{in, POLLIN, 0};
        const int ready = ::poll(&fd, 1, static_cast<int>(left_ms));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buf[512];
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        pending.append(buf, static_cast<std::size_t>(n));
        pending.erase(0, take_answers(pending, false, answers, typed));
    }
    // Whatever is still incomplete now counts as typed, such as a lone ESC from the Escape key.
    take_answers(pending, true, answers, typed);
    return answers;
}

bool inside_multiplexer() {
    const char* tmux = std::getenv("TMUX");
    const char* screen = std::getenv("STY");
    const char* term = std::getenv("TERM");
    const std::string_view name = term ? term : "";
    return (tmux && *tmux) || (screen && *screen) || name.starts_with("screen") || name.starts_with("tmux");
}

// An explicit setting wins even inside a multiplexer; otherwise kitty is preferred to sixel, with
// blocks as the fallback.
TerminalMode choose(TerminalMode setting, bool multiplexer, const Answers& answers) {
    if (setting != TerminalMode::automatic) return setting;
    if (multiplexer) return TerminalMode::blocks;
    if (answers.kitty) return TerminalMode::kitty;
    if (answers.sixel) return TerminalMode::sixel;
    return TerminalMode::blocks;
}

}  // namespace vgalab::terminal_probe
