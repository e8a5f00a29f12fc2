// The console services of the dos:: API: clock, calendar, generator, pauses,
// keys and the console streams.
#include "console.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "console/format.h"
#include "console/number.h"
#include "runtime.h"

namespace dos {

using vgalab::Runtime;

std::int32_t clock() {
    Runtime& rt = Runtime::get();
    // Read before the pump, so the time the pump takes is not in the result.
    const std::int32_t ticks = rt.time().ticks();
    rt.screen().pump();
    return ticks;
}

std::int32_t time(std::int32_t* p) {
    Runtime& rt = Runtime::get();
    const auto seconds = static_cast<std::int32_t>(rt.time().calendar_seconds());
    rt.screen().pump();
    if (p) *p = seconds;
    return seconds;
}

void srand(unsigned seed) {
    Runtime& rt = Runtime::get();
    rt.generator().seed(seed);
    // Traces the part of the seed that counts: 65537 shows as 1.
    rt.trace().call("srand", {static_cast<long long>(seed & 0xFFFFu)});
}

int rand() { return Runtime::get().generator().next(); }

void delay(unsigned milliseconds) {
    Runtime& rt = Runtime::get();
    rt.trace().call("delay", {static_cast<long long>(milliseconds)});
    // Widened before multiplying, because 5000 ms is already 5,000,000,000 ns, more than 32 bits
    // hold.
    rt.screen().pause(static_cast<std::int64_t>(milliseconds) * 1'000'000);
}

void sleep(unsigned seconds) {
    Runtime& rt = Runtime::get();
    rt.trace().call("sleep", {static_cast<long long>(seconds)});
    rt.screen().pause(static_cast<std::int64_t>(seconds) * 1'000'000'000);
}

int getch() {
    Runtime& rt = Runtime::get();
    // Taken before the wait, so the snapshot shows the screen as it stands when the program asks
    // for a key.
    rt.screen().snapshot();
    const int key = rt.console().next_key();
    rt.trace().call("getch", {key});
    return key;
}

void clrscr() {
    Runtime& rt = Runtime::get();
    // Claimed even when nothing gets cleared below, as any console write would do.
    rt.console().claim();
    if (rt.screen().is_open()) return;
    if (rt.console().stdout_is_terminal()) {
        static const char sequence[] = "\x1b[H\x1b[2J";
        // The size leaves out the terminating NUL, which must not reach the terminal.
        rt.console().write_stdout(sequence, sizeof sequence - 1);
    }
}

char* itoa_n(int value, char* buf, std::size_t size, int radix) {
    return vgalab::format_integer(value, buf, size, radix);
}
char* ltoa_n(std::int32_t value, char* buf, std::size_t size, int radix) {
    return vgalab::format_integer(value, buf, size, radix);
}

// ---------------------------------------------------------------- output

ostream cout;
// Holds no state of its own: the current line, the position in it and the failure flags live in
// the runtime's console.
istream cin;

namespace {
void put(const char* text, std::size_t size) { Runtime::get().console().write(text, size); }

template <typename T>
ostream& put_integer(ostream& os, T v) {
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion
    // cannot run out of room. to_chars adds no NUL, hence the length taken from r.ptr.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    put(buf, static_cast<std::size_t>(r.ptr - buf));
    return os;
}
}  // namespace

ostream& ostream::operator<<(const char* text) {
    // A null pointer prints nothing.
    if (text) put(text, std::strlen(text));
    return *this;
}
ostream& ostream::operator<<(char c) {
    put(&c, 1);
    return *this;
}
ostream& ostream::operator<<(short v) { return put_integer(*this, v); }
ostream& ostream::operator<<(unsigned short v) { return put_integer(*this, v); }
ostream& ostream::operator<<(int v) { return put_integer(*this, v); }
ostream& ostream::operator<<(unsigned v) { return put_integer(*this, v); }
ostream& ostream::operator<<(long v) { return put_integer(*this, v); }
ostream& ostream::operator<<(unsigned long v) { return put_integer(*this, v); }
ostream& ostream::operator<<(long long v) { return put_integer(*this, v); }
ostream& ostream::operator<<(unsigned long long v) { return put_integer(*this, v); }
// Every float is exact as a double, so one formatter serves both.
ostream& ostream::operator<<(float v) { return *this << static_cast<double>(v); }
ostream& ostream::operator<<(double v) {
    const std::string text = vgalab::format_float(v);
    put(text.data(), text.size());
    return *this;
}
ostream& ostream::operator<<(ostream& (*manipulator)(ostream&)) { return manipulator(*this); }
ostream& ostream::write(const char* text, std::size_t size) {
    put(text, size);
    return *this;
}
ostream& ostream::flush() { return *this; }  // every write goes out at once

// Needs no flush call, since the newline goes out at once like any other write.
ostream& endl(ostream& os) { return os << '\n'; }

// ---------------------------------------------------------------- input

namespace {

vgalab::Console& console() { return Runtime::get().console(); }

// Optional sign, then octal after a leading 0, hexadecimal after 0x, else decimal.
template <typename T>
istream& read_integer(istream& is, T& v) {
    vgalab::Console& con = console();
    vgalab::LineBuffer& in = con.in();
    // skip_space fetches further lines past blank ones, and sets failed itself when input ends.
    if (in.failed || !con.skip_space()) return is;
    // The limits are those of T, so 40000 fails for a short and reads well into an int.
    const auto number = vgalab::parse_integer(std::string_view(in.line).substr(in.pos), std::numeric_limits<T>::min(),
                                              std::numeric_limits<T>::max());
    using Status = vgalab::ParsedNumber::Status;
    // The position stays on the offending character. After clear() alone the next number read
    // would fail on it again; ignore_line() gets past it.
    if (number.status == Status::none) {
        in.failed = true;
        return is;
    }
    // A number too large for the variable is read to its last digit, and fails.
    in.pos += number.end;
    if (number.status == Status::out_of_range) {
        in.failed = true;
        in.out_of_range = true;
        return is;
    }
    v = static_cast<T>(number.value);
    return is;
}

}  // namespace

istream& istream::operator>>(char& c) {
    vgalab::Console& con = console();
    if (con.in().failed || !con.skip_space()) return *this;
    // Takes one character and leaves the rest of the line: after "yes" the next read starts at
    // "es". skip_space has made sure that a character is there.
    c = con.in().line[con.in().pos++];
    return *this;
}
istream& istream::operator>>(short& v) { return read_integer(*this, v); }
istream& istream::operator>>(int& v) { return read_integer(*this, v); }
istream& istream::operator>>(long& v) { return read_integer(*this, v); }
istream& istream::operator>>(long long& v) { return read_integer(*this, v); }

istream& istream::read_word(char* buf, std::size_t size) {
    vgalab::Console& con = console();
    vgalab::LineBuffer& in = con.in();
    if (in.failed || !con.skip_space()) return *this;
    std::size_t kept = 0;
    while (in.pos < in.line.size() && !vgalab::Console::is_space(in.line[in.pos])) {
        // One place is kept for the NUL: a buffer of 4 keeps "wal" of "walls", while the position
        // still moves past the whole word. With size 0 nothing is written.
        if (kept + 1 < size) buf[kept++] = in.line[in.pos];
        ++in.pos;
    }
    if (size > 0) buf[kept] = '\0';
    return *this;
}

bool istream::fail() const { return console().in().failed; }
// Set only when a fetch finds no further line, so it is still false just after the last number has
// been read.
bool istream::eof() const { return console().in().end; }
bool istream::out_of_range() const { return console().in().out_of_range; }
void istream::clear() {
    // The end of input is not undone: a read after clear() then fails again.
    console().in().failed = false;
    console().in().out_of_range = false;
}
istream& istream::ignore_line() {
    vgalab::LineBuffer& in = console().in();
    // Reads nothing itself; the next read finds the line used up and fetches a new one.
    in.pos = in.line.size();
    return *this;
}

}  // namespace dos
