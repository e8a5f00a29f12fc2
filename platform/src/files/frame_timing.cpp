/*
 * Turns picture times in nanoseconds into GIF delays in centiseconds.
 */
#include "files/frame_timing.h"

#include <algorithm>

namespace vgalab {

namespace {
constexpr std::int64_t ns_per_cs = 10'000'000;
std::int64_t rounded_cs(std::int64_t ns) { return (ns + ns_per_cs / 2) / ns_per_cs; }
}  // namespace

std::optional<int> FrameTiming::next_picture(std::int64_t at_ns) {
    if (!m_started) {
        m_started = true;
        m_start_ns = at_ns;
        m_written_cs = rounded_cs(at_ns);
        return std::nullopt;
    }
    if (at_ns - m_start_ns < min_frame_ns) return std::nullopt;
    const int delay = delay_until(at_ns);
    m_start_ns = at_ns;
    return delay;
}

int FrameTiming::finish(std::int64_t at_ns) { return delay_until(std::max(at_ns, m_start_ns + last_frame_ns)); }

// Changes at 0, 45 and 90 ms give delays 5 and 4, not 5 and 5.
int FrameTiming::delay_until(std::int64_t end_ns) {
    // A GIF delay has 16 bits.
    const std::int64_t delay = std::clamp<std::int64_t>(rounded_cs(end_ns) - m_written_cs, 0, 65535);
    // Advances by the clamped delay, so time beyond 65535 cs carries over into the next frame's
    // delay.
    m_written_cs += delay;
    return static_cast<int>(delay);
}

}  // namespace vgalab
