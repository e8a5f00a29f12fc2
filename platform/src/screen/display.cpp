/*
 * Picks and opens the display the picture goes to. A fixed table pairs each name with a factory,
 * its traits and a test of the surroundings; a lookup by name and the automatic choice both walk
 * it. Opening yields the display with its traits, or an empty result.
 */
#include "screen/display.h"

#include "host/host.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>

namespace vgalab {

namespace {

// A variable set to the empty string counts as unset.
bool display_server_named() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

bool on_a_terminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

bool always() { return true; }

bool in_a_page() { return host::shares_thread_with_page; }

std::unique_ptr<Display> any(std::unique_ptr<Display> (*make)()) { return make(); }

}  // namespace

// The table is static, so the span and the pointers find_display takes from it stay valid after
// the call.
std::span<const DisplayPlugin> display_plugins() {
    // name, factory, {owns keyboard, owns terminal}, automatic choice
    static const DisplayPlugin plugins[] = {
        {"canvas", make_canvas_display, {true, false}, in_a_page},
        {"window", make_window_display, {true, false}, display_server_named},
        {"terminal", [](bool) { return any(make_terminal_display); }, {false, true}, on_a_terminal},
        {"headless", [](bool) { return any(make_headless_display); }, {false, false}, always},
        {"none", [](bool) { return any(make_none_display); }, {false, false}, nullptr},
    };
    return plugins;
}

const DisplayPlugin* find_display(std::string_view name) {
    for (const DisplayPlugin& plugin : display_plugins())
        if (plugin.name == name) return &plugin;
    return nullptr;
}

OpenedDisplay open_display(const DisplayPlugin& plugin, const DisplayContext& context) {
    // An empty std::function throws when called, hence the test before the call.
    std::unique_ptr<Display> display = plugin.make ? plugin.make(true) : nullptr;
    if (!display || !display->open(context)) return {};
    return {std::move(display), plugin.traits};
}

OpenedDisplay open_display(std::string_view name, const DisplayContext& context) {
    // A named display that fails to open gets no substitute. "auto" matches no entry, so it
    // reaches the loop, as does an unknown name.
    if (const DisplayPlugin* plugin = find_display(name)) return open_display(*plugin, context);
    // A display server that answers may still refuse the window; then the next kind.
    for (const DisplayPlugin& plugin : display_plugins()) {
        // With no page, no display server and output sent to a file, the first three entries are
        // passed over and headless opens.
        if (!plugin.automatic || !plugin.automatic()) continue;
        std::unique_ptr<Display> display = plugin.make(false);
        if (display && display->open(context)) return {std::move(display), plugin.traits};
    }
    return {};
}

#ifndef VGALAB_HAVE_CANVAS
std::unique_ptr<Display> make_canvas_display(bool chosen) {
    if (chosen) std::fputs("vgalab: the canvas display is there only in a web page\n", stderr);
    return nullptr;
}
#endif

#ifndef VGALAB_HAVE_SDL2
std::unique_ptr<Display> make_window_display(bool chosen) {
    if (chosen) std::fputs("vgalab: cannot open a window: built without SDL2\n", stderr);
    return nullptr;
}
#endif

}  // namespace vgalab
