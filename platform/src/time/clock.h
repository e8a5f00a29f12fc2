// Real or virtual time behind one interface. Every clock reading and pause of
// the platform goes through it.
#pragma once

#include <cstdint>

namespace vgalab {

enum class ClockKind { real, virtual_time };

// Where real time comes from: the steady clock, or in tests a clock they move
// themselves, so that what happens in real time (presenting pace, pauses cut
// into slices) can be checked exactly and without waiting.
class RealClock {
public:
    virtual ~RealClock() = default;
    virtual std::int64_t now_ns() = 0;
    virtual void sleep_ns(std::int64_t ns) = 0;
};

// The steady (monotonic) clock and sleeping on it.
RealClock& system_clock();

class TimeSource {
public:
    // `real` null: the system's steady clock.
    TimeSource(ClockKind kind, std::int64_t epoch, RealClock* real = nullptr);

    ClockKind kind() const { return m_kind; }

    // Nanoseconds since program start. Under the virtual clock each reading
    // advances time by `virtual_quantum_ns`, so busy-waits end.
    std::int64_t now_ns() {
        if (m_kind == ClockKind::virtual_time) return m_virtual_ns += virtual_quantum_ns;
        return real_ns();
    }
    // The same without a reading's advance: for the platform's own bookkeeping.
    std::int64_t current_ns() const {
        if (m_kind == ClockKind::virtual_time) return m_virtual_ns;
        return real_ns();
    }
    // Calendar seconds (time()).
    std::int64_t calendar_seconds();
    // Clock ticks since program start: 1573040 a day. A busy loop reads the
    // clock millions of times within one tick (about 55 ms), so the tick's
    // span is kept and a reading inside it is two comparisons.
    std::int32_t ticks() {
        const std::int64_t ns = now_ns();
        if (ns >= m_tick_from_ns && ns < m_tick_until_ns) [[likely]]
            return m_tick;
        return enter_tick(ns);
    }

    // Under the virtual clock: moves time forward at once. Under the real clock
    // this does nothing; the caller sleeps.
    void advance(std::int64_t ns);

    // The clock behind real time, for everything that paces itself by it.
    RealClock& real() const { return m_real ? *m_real : system_clock(); }

    static constexpr std::int64_t virtual_quantum_ns = 10'000;  // 10 microseconds
    static constexpr std::int64_t default_epoch = 1'000'000'000;

private:
    std::int64_t real_ns() const;
    std::int32_t enter_tick(std::int64_t ns);

    ClockKind m_kind;
    std::int64_t m_epoch;
    RealClock* m_real;             // null: steady_ns(), read without a call through the interface
    std::int64_t m_start_real_ns;  // steady clock at program start
    std::int64_t m_virtual_ns = 0;
    // The tick of the last reading and the nanoseconds it spans, [from, until).
    std::int32_t m_tick = 0;
    std::int64_t m_tick_from_ns = 0;
    std::int64_t m_tick_until_ns = 0;
};

// The steady (monotonic) clock in nanoseconds: real time whatever the program's clock.
std::int64_t steady_ns();

// Ticks for a number of nanoseconds since start: floor(ns * 1573040 / 86400e9).
std::int32_t ticks_for_ns(std::int64_t ns);
// The first nanosecond of tick `tick` (>= 0): the least ns whose ticks reach it.
std::int64_t first_ns_of_tick(std::int64_t tick);

}  // namespace vgalab
