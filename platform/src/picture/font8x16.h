// The 8x16 font of console text on the graphics screen: all 256 codes, laid
// out as the PC's code page 437, with the shapes of the 8x8 font, taller.
#pragma once

#include <array>
#include <cstdint>

namespace vgalab {

// Sixteen rows, top first; in each row bit 7 is the leftmost pixel.
const std::array<std::uint8_t, 16>& font8x16_glyph(unsigned char c);

}  // namespace vgalab
