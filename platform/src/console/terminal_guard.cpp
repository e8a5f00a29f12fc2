#include "console/terminal_guard.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace vgalab::terminal_guard {

namespace {

termios g_saved{};
bool g_have_saved = false;
bool g_installed = false;
char g_exit_sequence[128];
volatile std::sig_atomic_t g_exit_length = 0;
// A window and a recording can both be open.
void (*volatile g_hooks[4])() = {};
volatile std::sig_atomic_t g_ending = 0;

// Every signal whose default action ends the process, but the two that only
// report a failed write (SIGPIPE, SIGXFSZ: ignored, so that the write fails
// with its error and is reported) and the real-time ones (added at run time).
constexpr int fatal_signals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                                 SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGALRM, SIGTERM, SIGSTKFLT,
                                 SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};

termios g_resume_modes{};
volatile std::sig_atomic_t g_have_resume_modes = 0;
char g_resume_sequence[128];
volatile std::sig_atomic_t g_resume_length = 0;
volatile std::sig_atomic_t g_resumed = 0;

void write_bytes(const char* p, std::size_t left) {
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, left);
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

void give_terminal_back() {
    write_bytes(g_exit_sequence, static_cast<std::size_t>(g_exit_length));
    if (g_have_saved) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
}

void set_handler(int sig, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(sig, &action, nullptr);
}

void on_stop(int sig) {
    const int saved_errno = errno;
    give_terminal_back();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    // Continued: on_continue has put the display's state back.
    set_handler(sig, on_stop, SA_NODEFER);
    errno = saved_errno;
}

void on_continue(int) {
    const int saved_errno = errno;
    // Also after a stop we did not see (SIGSTOP): the shell has put its own modes back.
    if (g_have_resume_modes) tcsetattr(STDIN_FILENO, TCSANOW, &g_resume_modes);
    if (g_resume_length > 0) {
        write_bytes(g_resume_sequence, static_cast<std::size_t>(g_resume_length));
        g_resumed = 1;
    }
    errno = saved_errno;
}

void on_signal(int sig) {
    if (!g_ending) {
        g_ending = 1;
        for (auto& slot : g_hooks)
            if (auto hook = slot) hook();
        restore();
    }
    // Die of the same signal, so the parent sees the usual status (130 for Ctrl+C).
    std::signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(sig);
}

// Installs `handler` for `sig`, unless the signal was ignored when we started
// (nohup, background jobs): that stays ignored.
void take_signal(int sig, void (*handler)(int), int flags) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
    set_handler(sig, handler, flags);
}

void at_exit() { restore(); }

// Copies `sequence` (or nothing) into a buffer a handler may write out; the
// length is zero while the bytes change, so a handler never sends half of one.
template <std::size_t N>
void keep_sequence(char (&buffer)[N], volatile std::sig_atomic_t& length, const char* sequence) {
    length = 0;
    if (!sequence) return;
    const std::size_t n = std::min(std::strlen(sequence), N - 1);
    std::memcpy(buffer, sequence, n);
    length = static_cast<std::sig_atomic_t>(n);
}

}  // namespace

void install() {
    if (g_installed) return;
    g_installed = true;
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &g_saved) == 0) g_have_saved = true;
    std::atexit(at_exit);
    // Not blocked in their handlers, so that raising them there acts at once.
    for (int sig : fatal_signals) take_signal(sig, on_signal, SA_NODEFER);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) take_signal(sig, on_signal, SA_NODEFER);
    take_signal(SIGTSTP, on_stop, SA_NODEFER);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    set_handler(SIGCONT, on_continue, 0);
}

void set_exit_sequence(const char* sequence) { keep_sequence(g_exit_sequence, g_exit_length, sequence); }

void set_resume_state(const termios* modes, const char* sequence) {
    g_have_resume_modes = 0;
    g_resume_length = 0;
    if (modes) {
        g_resume_modes = *modes;
        g_have_resume_modes = 1;
    }
    keep_sequence(g_resume_sequence, g_resume_length, sequence);
}

bool take_resumed() {
    if (!g_resumed) return false;
    g_resumed = 0;
    return true;
}

bool resumed_pending() { return g_resumed != 0; }

void restore() {
    // Nothing to bring back once the program ends.
    g_have_resume_modes = 0;
    g_resume_length = 0;
    give_terminal_back();
    g_exit_length = 0;
}

void set_abnormal_end_hook(void (*hook)()) {
    for (auto& slot : g_hooks) {
        if (slot == hook) return;
        if (!slot) {
            slot = hook;
            return;
        }
    }
}

}  // namespace vgalab::terminal_guard
