// The screen as DEC sixel graphics: the picture enlarged by a whole factor,
// its colours registered in percent, only the rows of cells that changed sent
// again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/terminal_geometry.h"

namespace vgalab {

class Surface;

namespace sixel {

// Where the picture sits: each surface pixel becomes scale x scale pixels,
// from the top-left corner of cell (left, top), counted from 0.
struct Layout {
    int scale = 0;
    int left = 0, top = 0;
    bool operator==(const Layout&) const = default;
};
// The largest whole scale that fits the terminal, leaving its last row free
// (a sixel image that reaches it would scroll the screen), centred; 1 at the
// top-left when the size of a cell is not known.
Layout fit(const TerminalGeometry& terminal);

// A sixel colour level: 0..255 in percent, rounded.
int percent(int level);

// One sixel image of the enlarged picture's pixel rows first_row up to (not
// including) last_row, with the colours it uses registered at its start.
// Pixels it does not cover keep what the terminal shows.
std::string encode(const Surface& surface, int scale, int first_row, int last_row);

}  // namespace sixel

// Turns the surface into sixel images: the whole picture after a resize or
// invalidate(), else one image for each run of cell rows that changed (the
// whole picture again when the height of a cell is not known).
class SixelPainter {
public:
    std::string frame(const Surface& surface, const TerminalGeometry& terminal);
    void invalidate() { m_terminal = {}; }

private:
    TerminalGeometry m_terminal;        // as last drawn on; the layout follows from it
    std::vector<std::uint8_t> m_shown;  // the surface as last sent
};

}  // namespace vgalab
