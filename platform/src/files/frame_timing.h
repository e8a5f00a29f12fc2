// When the frames of a recording begin and how long each stands, on the
// program's clock, apart from how the frames are encoded. A picture that stood
// less than 1/25 s is merged into the next one (the next frame begins when it
// did), so that every frame but the last stands at least 4 cs; the last stands
// at least 2 s, so that the end picture can be seen before the loop restarts.
#pragma once

#include <cstdint>
#include <optional>

namespace vgalab {

class FrameTiming {
public:
    static constexpr std::int64_t min_frame_ns = 40'000'000;
    static constexpr std::int64_t last_frame_ns = 2'000'000'000;

    bool started() const { return m_started; }
    // A picture that appeared at `at_ns` would be merged into the next one:
    // a change seen now can wait to be looked at.
    bool too_soon(std::int64_t at_ns) const { return m_started && at_ns - m_start_ns < min_frame_ns; }

    // The screen shows a new picture from `at_ns` on. The delay in centiseconds
    // of the picture shown until then, which becomes a frame; nothing when it
    // stood too short and is merged into the new one (or when it is the first).
    std::optional<int> next_picture(std::int64_t at_ns);
    // The recording ends at `at_ns`: the delay of the last frame, the picture shown now.
    int finish(std::int64_t at_ns);

private:
    // Delays are rounded on the running total, so that they add up to the
    // program's time without drift.
    int delay_until(std::int64_t end_ns);

    bool m_started = false;
    std::int64_t m_start_ns = 0;    // when the picture shown now began (the first of a merged run)
    std::int64_t m_written_cs = 0;  // the end of the last frame, in centiseconds
};

}  // namespace vgalab
