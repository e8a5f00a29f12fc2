#include "console/terminal_guard.h"

#include <cerrno>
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
// A window and a recording can both be open.
void (*volatile g_hooks[4])() = {};
volatile std::sig_atomic_t g_ending = 0;

constexpr int handled_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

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

void on_stop(int sig) {
    const int saved_errno = errno;
    give_terminal_back();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    // Continued: on_continue has put the display's state back.
    struct sigaction action {};
    action.sa_handler = on_stop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NODEFER;
    sigaction(sig, &action, nullptr);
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
    action.sa_flags = SA_NODEFER;
    for (int sig : handled_signals) {
        struct sigaction old {};
        sigaction(sig, nullptr, &old);
        // Leave signals that were ignored when we started (nohup, background jobs) ignored.
        if (old.sa_handler == SIG_IGN) continue;
        sigaction(sig, &action, nullptr);
    }
    struct sigaction stop {};
    stop.sa_handler = on_stop;
    sigemptyset(&stop.sa_mask);
    // Not blocked in its handler, so that raising it there stops the program at once.
    stop.sa_flags = SA_NODEFER;
    struct sigaction old {};
    sigaction(SIGTSTP, nullptr, &old);
    if (old.sa_handler != SIG_IGN) sigaction(SIGTSTP, &stop, nullptr);
    struct sigaction resume {};
    resume.sa_handler = on_continue;
    sigemptyset(&resume.sa_mask);
    sigaction(SIGCONT, &resume, nullptr);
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

void set_resume_state(const termios* modes, const char* sequence) {
    g_have_resume_modes = 0;
    g_resume_length = 0;
    if (modes) {
        g_resume_modes = *modes;
        g_have_resume_modes = 1;
    }
    if (!sequence) return;
    std::size_t n = std::strlen(sequence);
    if (n >= sizeof g_resume_sequence) n = sizeof g_resume_sequence - 1;
    std::memcpy(g_resume_sequence, sequence, n);
    g_resume_length = static_cast<std::sig_atomic_t>(n);
}

bool take_resumed() {
    if (!g_resumed) return false;
    g_resumed = 0;
    return true;
}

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
