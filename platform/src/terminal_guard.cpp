/*
 * Puts the terminal back as it was when the process ends, by a normal exit or by one of the
 * handled signals. install() saves the modes of standard input and registers both paths, and each
 * of them leads to restore(), which writes the stored exit sequence and then sets the saved modes.
 * The state is kept in plain globals because a signal handler is passed nothing but the signal
 * number.
 */
#include "terminal_guard.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace vgalab::terminal_guard {

namespace {

termios g_saved{};
bool g_have_saved = false;
bool g_installed = false;
char g_exit_sequence[128];
volatile std::sig_atomic_t g_exit_length = 0;
void (*volatile g_hook)() = nullptr;
volatile std::sig_atomic_t g_ending = 0;

constexpr int handled_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void on_signal(int sig) {
    // g_ending stays set, so a further handled signal during the hook or restore() skips both and
    // goes straight to the default action.
    if (!g_ending) {
        g_ending = 1;
        if (auto hook = g_hook) hook();
        restore();
    }
    // Die of the same signal, so the parent sees the usual status (130 for Ctrl+C).
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void at_exit() { restore(); }

}  // namespace

void install() {
    if (g_installed) return;
    g_installed = true;
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &g_saved) == 0) g_have_saved = true;
    std::atexit(at_exit);
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    // Without SA_NODEFER the raise in on_signal would stay pending until the handler returned.
    action.sa_flags = SA_NODEFER;
    for (int sig : handled_signals) {
        struct sigaction old {};
        sigaction(sig, nullptr, &old);
        // Leave signals that were ignored when we started (nohup, background jobs) ignored.
        if (old.sa_handler == SIG_IGN) continue;
        sigaction(sig, &action, nullptr);
    }
}

const termios* saved_modes() { return g_have_saved ? &g_saved : nullptr; }

void set_exit_sequence(const char* sequence) {
    g_exit_length = 0;
    if (!sequence) return;
    std::size_t n = std::strlen(sequence);
    if (n >= sizeof g_exit_sequence) n = sizeof g_exit_sequence - 1;
    std::memcpy(g_exit_sequence, sequence, n);
    g_exit_length = static_cast<std::sig_atomic_t>(n);
}

void restore() {
    if (g_exit_length > 0) {
        const char* p = g_exit_sequence;
        std::size_t left = static_cast<std::size_t>(g_exit_length);
        while (left > 0) {
            ssize_t n = ::write(STDOUT_FILENO, p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        // A later call, such as the one from at_exit, then does not write the sequence twice.
        g_exit_length = 0;
    }
    if (g_have_saved) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
}

void set_abnormal_end_hook(void (*hook)()) { g_hook = hook; }

}  // namespace vgalab::terminal_guard
