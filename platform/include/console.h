// Console, keyboard, clock, pauses and random numbers, as the programs see them.
//
// Names follow the old PC run-time library. Several of them (clock, time, rand,
// srand, sleep) clash with the C library, so programs always write dos::clock(),
// dos::rand(), and so on. "int" of the old machine is 16 bits and "long" is 32:
// values whose range shows use std::int16_t and std::int32_t.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace dos {

// Clock ticks since program start (taken before main): 1573040 a day, about
// 18.2065 a second. Seconds are ticks / 18.2.
std::int32_t clock();

// Whole seconds of calendar time; also stored in *p unless p is null.
std::int32_t time(std::int32_t* p);

// The generator: state = state * 22695477 + 1 (mod 2^32), rand() returns bits
// 16..30 of the new state. The state is 1 at start; srand takes the low 16 bits.
void srand(unsigned seed);
int rand();

// Pauses. They keep a window or terminal picture up to date while they wait.
void delay(unsigned milliseconds);
void sleep(unsigned seconds);

// Next key, unechoed. Cursor and function keys arrive as two codes: 0, then the
// PC scan code. At the end of input it returns -1 at once.
int getch();

// Clears the text screen and homes the cursor (nothing when output is not a terminal).
void clrscr();

// value as text in buf, "-" before negatives, NUL-terminated. The pointer forms
// trust the caller's buffer to hold the text (at most 34 characters for radix 2);
// the array forms never write past the array and cut the text to fit.
char* itoa_n(int value, char* buf, std::size_t size, int radix);
char* ltoa_n(std::int32_t value, char* buf, std::size_t size, int radix);
template <std::size_t N>
char* itoa(int value, char (&buf)[N], int radix) {
    return itoa_n(value, buf, N, radix);
}
template <std::size_t N>
char* ltoa(std::int32_t value, char (&buf)[N], int radix) {
    return ltoa_n(value, buf, N, radix);
}
// Only a real pointer picks these: an array argument always gets the forms above.
template <typename Pointer>
requires std::is_same_v<Pointer, char*>
char* itoa(int value, Pointer buf, int radix) { return itoa_n(value, buf, 34, radix); }
template <typename Pointer>
requires std::is_same_v<Pointer, char*>
char* ltoa(std::int32_t value, Pointer buf, int radix) { return ltoa_n(value, buf, 34, radix); }

// Console output. Every write shows at once: on standard output, and on the
// graphics screen while it is open.
class ostream {
public:
    ostream& operator<<(const char* text);
    ostream& operator<<(char c);
    ostream& operator<<(short v);
    ostream& operator<<(unsigned short v);
    ostream& operator<<(int v);
    ostream& operator<<(unsigned v);
    ostream& operator<<(long v);
    ostream& operator<<(unsigned long v);
    ostream& operator<<(long long v);
    ostream& operator<<(unsigned long long v);
    // Precision 6: fixed notation with up to six decimals for 0.0001 <= |v| < 2^24
    // (2.5, 0.333333, 12.345679), else one digit before the point and an exponent (1e-05).
    ostream& operator<<(float v);
    ostream& operator<<(double v);
    ostream& operator<<(ostream& (*manipulator)(ostream&));
    ostream& write(const char* text, std::size_t size);
    ostream& flush();
};

// Writes "\n" and flushes.
ostream& endl(ostream& os);

// Console input, read a line at a time. A failed read leaves the variable as it
// was and puts the stream in a failed state in which every later read does
// nothing, until clear().
class istream {
public:
    istream& operator>>(char& c);  // skips white space, then one character
    // Integers: optional sign, then octal after a leading 0, hexadecimal after
    // 0x or 0X, else decimal. A value out of the variable's range fails.
    istream& operator>>(short& v);
    istream& operator>>(int& v);
    istream& operator>>(long& v);
    istream& operator>>(long long& v);
    // A word (up to the next white space) into a fixed buffer: at most N - 1
    // characters are kept, the rest of the word is dropped.
    template <std::size_t N>
    istream& operator>>(char (&buf)[N]) {
        return read_word(buf, N);
    }
    istream& read_word(char* buf, std::size_t size);

    bool fail() const;          // a read failed (no number, or the end of input)
    bool eof() const;           // the end of input has been reached
    bool out_of_range() const;  // the failed read found a number too large for its variable
    explicit operator bool() const { return !fail(); }
    void clear();            // leaves the failed state (and the out-of-range note)
    istream& ignore_line();  // drops what is left of the current input line
};

extern ostream cout;
extern istream cin;

}  // namespace dos
