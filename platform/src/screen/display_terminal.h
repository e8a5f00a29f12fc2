// How the terminal display turns the surface into terminal output: half-block
// cells in 24-bit colour, scaled to fit, only changed cells redrawn. Kept apart
// from the terminal itself so that it can be tested without one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vgalab {

class Surface;

namespace terminal_picture {

// Where the picture sits in a terminal of cols x rows cells. Each cell shows
// two pixels of the picture, one above the other, which are about square.
struct Layout {
    int cols = 0, rows = 0;  // the picture's size in cells
    int left = 0, top = 0;   // its first cell, counted from 0
    bool operator==(const Layout&) const = default;
};
Layout fit(int terminal_cols, int terminal_rows);

// The surface shrunk to cols x (2 * rows) palette indices, row by row. Each
// output pixel takes the commonest colour other than black in the block of
// surface pixels it covers, and black only when the whole block is black, so
// that one-pixel lines survive.
std::vector<std::uint8_t> downscale(const Surface& surface, int cols, int pixel_rows);

}  // namespace terminal_picture

class TerminalPainter {
public:
    // The bytes that turn what the terminal shows now (the previous frame) into
    // `surface` on a terminal of cols x rows cells: everything after a resize or
    // invalidate(), else only the cells that changed.
    std::string frame(const Surface& surface, int terminal_cols, int terminal_rows);
    // Forget what the terminal shows, so that the next frame redraws all.
    void invalidate() { m_terminal_cols = m_terminal_rows = 0; }

private:
    // The terminal's size as last drawn on (0 for none); the layout follows from it.
    int m_terminal_cols = 0, m_terminal_rows = 0;
    std::vector<std::uint16_t> m_cells;  // top colour << 8 | bottom colour, per cell shown
};

}  // namespace vgalab
