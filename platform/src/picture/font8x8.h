// The 8x8 bitmap font for printable ASCII (32..126).
#pragma once

#include <array>
#include <cstdint>

namespace vgalab {

// Eight rows, top first; in each row bit 7 is the leftmost pixel. Characters
// outside 32..126 give an empty glyph.
const std::array<std::uint8_t, 8>& font8x8_glyph(unsigned char c);

}  // namespace vgalab
