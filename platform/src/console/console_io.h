// The text console: standard output (or, in tests, a capture of it), console
// text shown on the graphics screen while it is open, the keys of getch and
// the line that console input is read from.
#pragma once

#include <cstddef>
#include <string>

#include "console/keyboard.h"

namespace vgalab {

class Input;
class KeyQueue;
class KeyScript;
class Screen;
class TimeSource;
class Trace;

// The line being read and where reading stands in it.
struct LineBuffer {
    std::string line;
    std::size_t pos = 0;
    bool failed = false;        // a read failed; reads do nothing until cleared
    bool end = false;           // the end of input was reached
    bool out_of_range = false;  // the failed read was of a number too large for its variable
};

class Console {
public:
    // `script`, when given, is the keyboard: getch and console input take its
    // keys, each once the program's clock has reached its time.
    Console(Input& input, KeyQueue& keys, Screen& screen, Trace& trace, TimeSource& time, KeyScript* script = nullptr);

    // Standard output: written at once, or kept in memory for tests. A write
    // that fails is said once on standard error; later output is dropped.
    void write_stdout(const char* text, std::size_t size);
    bool stdout_failed() const { return m_stdout_failed; }
    // Keeps standard output in memory from now on; `mirror_while_graphics`:
    // console text shown on the graphics screen is kept there too.
    void capture_stdout(bool mirror_while_graphics);
    bool stdout_is_terminal() const { return m_stdout_is_tty; }
    std::string& captured_stdout() { return m_captured; }

    // The program starts to use the console or the keyboard: a terminal on
    // standard input is held key by key from now on (Input::hold), unless the
    // keys come from a script.
    void claim();

    // Console text: on the graphics screen while it is open, and on standard
    // output unless a display shows it to the user there already.
    void write(const char* text, std::size_t size);
    // The echo of console input: the terminal has echoed it already when
    // standard input is one, so then only the graphics screen gets it.
    void echo(const char* text, std::size_t size);

    // The next key code (getch): -1 at the end of input.
    int next_key();
    // True when the keys of console input come one by one (window, held
    // terminal, script) rather than as lines of standard input.
    bool line_input_from_keys() const;

    // Console input: the line being read, and filling it when it is used up
    // (false at the end of input).
    LineBuffer& in() { return m_in; }
    bool fetch();
    // Skips white space across lines; false (and the failed state) at the end of input.
    bool skip_space();
    static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

private:
    bool mirror_to_stdout() const;
    bool edit_line(std::string& line);
    int next_scripted_key();

    Input& m_input;
    KeyQueue& m_keys;
    Screen& m_screen;
    Trace& m_trace;
    TimeSource& m_time;
    KeyScript* m_script;
    KeyQueue m_scripted;  // keys of the script that are due and not yet taken
    LineBuffer m_in;
    bool m_stdout_is_tty = false;
    bool m_stdout_failed = false;
    bool m_capture = false;
    bool m_capture_mirror = true;
    std::string m_captured;
};

}  // namespace vgalab
