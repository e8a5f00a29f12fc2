// Where the graphics screen goes. One small interface, one implementation per
// kind (display_<kind>.cpp), one factory.
#pragma once

#include <memory>
#include <string>

namespace vgalab {

class Surface;
class KeyQueue;

enum class DisplayKind { automatic, window, terminal, headless, none };

class Display {
public:
    virtual ~Display() = default;

    // Opens the screen for the program called `title` (shown as the window title).
    // False when it cannot be opened; initgraph then takes its failure path.
    virtual bool open(const std::string& title) = 0;

    // Shows the surface as it is now. The runtime calls it at most
    // max_frames_per_second() times a second, from platform calls (clock
    // readings, pauses, key waits), never from a drawing primitive.
    virtual void present(const Surface& surface) = 0;

    // Moves key presses that have arrived into `keys` without blocking
    // (extended keys as 0 and the scan code). Displays that do not own the
    // keyboard leave `keys` alone.
    virtual void poll(KeyQueue& keys) = 0;

    // Blocks for up to timeout_ms or until an event arrives, then polls.
    // Used by waits so that they sleep instead of spinning.
    virtual void wait(KeyQueue& keys, int timeout_ms) = 0;

    // True when keys come from this display (the window) rather than standard input.
    virtual bool owns_keyboard() const = 0;

    // True when this display draws on the terminal of standard output, so that
    // console text must not also be written there.
    virtual bool owns_terminal() const = 0;

    // Upper bound on presents a second; 0 means present only when waiting.
    virtual int max_frames_per_second() const = 0;

    // Closes the screen and gives back whatever open() took (window, terminal modes).
    virtual void close() = 0;
};

// The display for `kind`, opened for the program called `title`; nullptr when it
// cannot be opened (or is not built in). Automatic takes the first that opens of
// a window (when a display server can be reached), the terminal (when standard
// input and output are terminals) and headless.
std::unique_ptr<Display> open_display(DisplayKind kind, const std::string& title);

std::unique_ptr<Display> make_headless_display();
std::unique_ptr<Display> make_none_display();
std::unique_ptr<Display> make_window_display();    // nullptr without SDL2
std::unique_ptr<Display> make_terminal_display();

}  // namespace vgalab
