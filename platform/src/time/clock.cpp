/*
 * Converts between nanoseconds and clock ticks and holds the slower paths of TimeSource. Real time
 * counts from the reading taken in the constructor, virtual time from 0.
 */
#include "time/clock.h"

#include <chrono>
#include <ctime>

#include "host/host.h"

namespace vgalab {

std::int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

constexpr std::int64_t ticks_per_day = 1573040;
constexpr std::int64_t ns_per_day = 86'400'000'000'000LL;

// The product would overflow 64 bits after under two hours, hence the 128-bit step. One second
// gives 18.2, cut to 18.
std::int64_t whole_ticks(std::int64_t ns) {
    return static_cast<std::int64_t>(static_cast<__int128>(ns) * ticks_per_day / ns_per_day);
}

}  // namespace

std::int32_t ticks_for_ns(std::int64_t ns) {
    if (ns < 0) return 0;
    return static_cast<std::int32_t>(whole_ticks(ns));
}

// Adding ticks_per_day - 1 rounds the division up: tick 1 falls at 54925494.58 ns, so the result
// is 54925495.
std::int64_t first_ns_of_tick(std::int64_t tick) {
    return static_cast<std::int64_t>((static_cast<__int128>(tick) * ns_per_day + ticks_per_day - 1) / ticks_per_day);
}

namespace {

class SystemClock final : public RealClock {
public:
    std::int64_t now_ns() override { return steady_ns(); }
    void sleep_ns(std::int64_t ns) override { host::sleep_ns(ns); }
};

}  // namespace

RealClock& system_clock() {
    static SystemClock clock;
    return clock;
}

TimeSource::TimeSource(ClockKind kind, std::int64_t epoch, RealClock* real)
    : m_kind(kind), m_epoch(epoch), m_real(real), m_start_real_ns(real ? real->now_ns() : steady_ns()) {}

std::int64_t TimeSource::real_ns() const { return (m_real ? m_real->now_ns() : steady_ns()) - m_start_real_ns; }

// Called by ticks() when a reading lies outside the kept span. The bounds come from the 64-bit
// tick, so they stay right when the 32-bit m_tick wraps past 2147483647. A negative time leaves
// the kept span alone.
std::int32_t TimeSource::enter_tick(std::int64_t ns) {
    if (ns < 0) return 0;
    const std::int64_t tick = whole_ticks(ns);
    m_tick = static_cast<std::int32_t>(tick);
    m_tick_from_ns = first_ns_of_tick(tick);
    m_tick_until_ns = first_ns_of_tick(tick + 1);
    return m_tick;
}

std::int64_t TimeSource::calendar_seconds() {
    if (m_kind == ClockKind::virtual_time) return m_epoch + now_ns() / 1'000'000'000;
    return static_cast<std::int64_t>(std::time(nullptr));
}

void TimeSource::advance(std::int64_t ns) {
    if (m_kind == ClockKind::virtual_time && ns > 0) m_virtual_ns += ns;
}

}  // namespace vgalab
