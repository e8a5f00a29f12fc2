// The 8x8 bitmap font of bitmap text (outtextxy): all 256 codes, laid out as
// the PC's code page 437.
#pragma once

#include <array>
#include <cstdint>

namespace vgalab {

// Eight rows, top first; in each row bit 7 is the leftmost pixel.
const std::array<std::uint8_t, 8>& font8x8_glyph(unsigned char c);

}  // namespace vgalab
