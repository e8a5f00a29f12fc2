#include "display.h"

#include <cstdlib>
#include <unistd.h>

#include "recorder.h"

namespace vgalab {

std::unique_ptr<Display> make_display(DisplayKind kind) {
    switch (kind) {
    case DisplayKind::window: return make_window_display();
    case DisplayKind::terminal: return make_terminal_display();
    case DisplayKind::headless: return make_headless_display();
    case DisplayKind::none: return make_none_display();
    // Only this kind falls back; a null from a named kind's factory goes to the caller as it is.
    case DisplayKind::automatic: break;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable set to an empty string counts as unset.
    if ((x11 && *x11) || (wayland && *wayland)) {
        // A window only if SDL can really open one; otherwise fall through.
        if (auto window = make_window_display()) return window;
    }
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO))
        if (auto terminal = make_terminal_display()) return terminal;
    return make_headless_display();
}

#ifndef VGALAB_HAVE_SDL2
std::unique_ptr<Display> make_window_display() { return nullptr; }
#endif
#ifndef VGALAB_HAVE_TERMINAL
std::unique_ptr<Display> make_terminal_display() { return nullptr; }
#endif
#ifndef VGALAB_HAVE_GIF
std::unique_ptr<Recorder> make_gif_recorder(const std::string&) { return nullptr; }
#endif

}  // namespace vgalab
