// Leaves the terminal as it was found, on every way out: normal end, exit(),
// every signal whose default action ends the process (Ctrl+C, SIGTERM, SIGHUP,
// crash signals, SIGUSR1, SIGALRM, ...), and while the program is stopped.
// SIGPIPE and SIGXFSZ are ignored, so that a write to a closed pipe or past the
// file size limit fails with its error and is reported by its writer instead
// of ending the program. Async-signal-safe where it runs from a handler.
#pragma once

#include <termios.h>

namespace vgalab::terminal_guard {

// Installs the handlers and the exit hook (idempotent). Saves the modes of the
// terminal on standard input, if it is one, as the modes to restore.
void install();

// Bytes to write to standard output when the program ends (leave the alternate
// screen, show the cursor, reset colours). At most 127 bytes; nullptr clears.
void set_exit_sequence(const char* sequence);

// Puts the terminal back now: writes the exit sequence, restores the saved modes.
void restore();

// While a display has the terminal in a state of its own: the modes and the
// bytes that bring that state back. When the program is stopped (Ctrl+Z) the
// terminal is given back as restore() does; when it continues, these are put
// back. nullptr clears.
void set_resume_state(const termios* modes, const char* sequence);

// True once after the program continued with a resume state set: the screen
// has to be drawn again.
bool take_resumed();
// The same without taking it: a wait asks whether the screen is due a present.
bool resumed_pending();

// Registers a function run (once) before restoring on abnormal ends, e.g. to
// close a window; a function registered twice runs once, and up to four are
// kept. Must be async-signal-tolerant.
void set_abnormal_end_hook(void (*hook)());

}  // namespace vgalab::terminal_guard
