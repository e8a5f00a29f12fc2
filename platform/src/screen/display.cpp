#include "screen/display.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace vgalab {

std::unique_ptr<Display> open_display(DisplayKind kind, const std::string& title) {
    auto opened = [&title](std::unique_ptr<Display> display) {
        return display && display->open(title) ? std::move(display) : nullptr;
    };
    switch (kind) {
    case DisplayKind::window:
        if (auto window = make_window_display()) return opened(std::move(window));
#ifdef VGALAB_HAVE_SDL2
        std::fputs("vgalab: cannot open a window: no display server can be reached\n", stderr);
#else
        std::fputs("vgalab: cannot open a window: built without SDL2\n", stderr);
#endif
        return nullptr;
    case DisplayKind::terminal: return opened(make_terminal_display());
    case DisplayKind::headless: return opened(make_headless_display());
    case DisplayKind::none: return opened(make_none_display());
    case DisplayKind::automatic: break;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A server that answers may still refuse the window; then the next kind.
    if ((x11 && *x11) || (wayland && *wayland))
        if (auto window = opened(make_window_display())) return window;
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO))
        if (auto terminal = opened(make_terminal_display())) return terminal;
    return opened(make_headless_display());
}

#ifndef VGALAB_HAVE_SDL2
std::unique_ptr<Display> make_window_display() { return nullptr; }
#endif

}  // namespace vgalab
