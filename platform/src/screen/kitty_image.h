// The screen for the kitty graphics protocol: a palette PNG of all 640x480
// pixels, sent in chunks as one image that the terminal scales over a
// rectangle of cells and that each new frame replaces in place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/terminal_geometry.h"

namespace vgalab {

class Surface;

namespace kitty {

// The one image (and placement) the display keeps on the terminal.
constexpr int image_id = 4261;

// The cells the picture covers: the largest rectangle within the terminal
// whose shape in pixels is nearest 4:3, centred. Cells of unknown size are
// taken as twice as high as wide.
struct Placement {
    int cols = 0, rows = 0;  // its size in cells
    int left = 0, top = 0;   // its first cell, counted from 0
    bool operator==(const Placement&) const = default;
};
Placement fit(const TerminalGeometry& terminal);

std::string base64(std::string_view bytes);

// The commands that send `png` as image `id` and show it at the cursor over
// cols x rows cells (replacing an earlier image and placement of that id),
// leaving the cursor where it is and asking the terminal not to answer.
// Payloads come in chunks of at most 4096 bytes, as the protocol requires.
std::string transmit_png(std::string_view png, int id, int cols, int rows);

// The command that removes image `id` and frees its data.
std::string erase(int id);

}  // namespace kitty

// Turns the surface into kitty graphics commands: the whole picture after a
// resize or invalidate(), else the picture again in place.
class KittyPainter {
public:
    std::string frame(const Surface& surface, const TerminalGeometry& terminal);
    void invalidate() { m_terminal = {}; }

private:
    TerminalGeometry m_terminal;  // as last drawn on; the placement follows from it
};

}  // namespace vgalab
