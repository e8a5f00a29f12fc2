// What the terminal display knows of the terminal it draws on.
#pragma once

namespace vgalab {

struct TerminalGeometry {
    int cols = 0, rows = 0;                         // the size in cells
    int cell_width = 0, cell_height = 0;            // one cell in pixels; 0 when unknown
    int max_image_width = 0, max_image_height = 0;  // the largest image it shows; 0 when unknown
    bool operator==(const TerminalGeometry&) const = default;
};

}  // namespace vgalab
