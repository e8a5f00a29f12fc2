// Where the graphics screen goes. One small interface, one implementation per
// kind (display_<kind>.cpp), and one table of them (display.cpp): adding a
// display is a file and a line there.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace vgalab {

class Surface;
class KeyQueue;
class Input;

// How the terminal display draws: kitty graphics, sixel, half blocks, or the
// best the terminal says it can show.
enum class TerminalMode { automatic, kitty, sixel, blocks };

// What a display is given when it opens.
struct DisplayContext {
    std::string title;  // the program's name, shown as the window title
    Input& input;       // standard input, for a display that puts the terminal in a mode of its own
    TerminalMode terminal = TerminalMode::automatic;  // for the terminal display
};

class Display {
public:
    virtual ~Display() = default;

    // Opens the screen. False when it cannot be opened; initgraph then takes
    // its failure path.
    virtual bool open(const DisplayContext& context) = 0;

    // Shows the surface as it is now. The runtime calls it at most
    // max_frames_per_second() times a second, from platform calls (clock
    // readings, pauses, key waits), never from a drawing primitive.
    virtual void present(const Surface& surface) = 0;

    // Moves key presses that have arrived into `keys` without blocking
    // (extended keys as 0 and the scan code). Called only on displays that own
    // the keyboard.
    virtual void poll(KeyQueue& keys) = 0;

    // Blocks for up to timeout_ms or until an event arrives, then polls.
    // Used by waits so that they sleep instead of spinning.
    virtual void wait(KeyQueue& keys, int timeout_ms) = 0;

    // Upper bound on presents a second; 0 means present only when waiting.
    virtual int max_frames_per_second() const = 0;

    // Closes the screen and gives back whatever open() took (window, terminal modes).
    virtual void close() = 0;
};

struct DisplayTraits {
    // Keys come from this display (the window) rather than standard input.
    bool owns_keyboard = false;
    // It draws on the terminal of standard output, so console text must not
    // also be written there.
    bool owns_terminal = false;
};

struct DisplayPlugin {
    std::string_view name;  // the VGALAB_DISPLAY value
    // A display not yet open; nullptr when this kind cannot be had here (no
    // display server, not built in), after saying why when `chosen` is set.
    std::function<std::unique_ptr<Display>(bool chosen)> make;
    DisplayTraits traits;
    // Whether the automatic choice tries it (in table order); nullptr: only by name.
    bool (*automatic)() = nullptr;
};

// Every display there is, in the order the automatic choice tries them.
std::span<const DisplayPlugin> display_plugins();
// The display called `name`; nullptr when there is none ("auto" is not one).
const DisplayPlugin* find_display(std::string_view name);

struct OpenedDisplay {
    std::unique_ptr<Display> display;  // nullptr: none could be opened
    DisplayTraits traits;
};
// Opens `plugin`'s display, or with the name "auto" the first of the automatic
// choice that opens.
OpenedDisplay open_display(const DisplayPlugin& plugin, const DisplayContext& context);
OpenedDisplay open_display(std::string_view name, const DisplayContext& context);

// The factories, one per display file.
std::unique_ptr<Display> make_headless_display();
std::unique_ptr<Display> make_none_display();
std::unique_ptr<Display> make_terminal_display();
// nullptr when no display server answers (or without SDL2), after saying so
// when `chosen`.
std::unique_ptr<Display> make_window_display(bool chosen);
// The page's canvas; nullptr outside the web build, after saying so when `chosen`.
std::unique_ptr<Display> make_canvas_display(bool chosen);

}  // namespace vgalab
