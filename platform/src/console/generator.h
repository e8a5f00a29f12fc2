// The old run-time library's random generator: a 32-bit linear congruential
// state whose high half gives 15-bit numbers. Seeding keeps 16 bits, as the
// seed was an unsigned int there.
#pragma once

#include <cstdint>

namespace vgalab {

class Generator {
public:
    void seed(unsigned seed) { m_state = seed & 0xFFFFu; }
    int next() {
        m_state = m_state * 22695477u + 1u;
        return static_cast<int>((m_state >> 16) & 0x7FFFu);
    }

private:
    std::uint32_t m_state = 1;
};

}  // namespace vgalab
