#include "time/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace vgalab {

std::int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int32_t ticks_for_ns(std::int64_t ns) {
    if (ns < 0) return 0;
    return static_cast<std::int32_t>(static_cast<__int128>(ns) * 1573040 / 86'400'000'000'000LL);
}

namespace {

class SystemClock final : public RealClock {
public:
    std::int64_t now_ns() override { return steady_ns(); }
    void sleep_ns(std::int64_t ns) override { std::this_thread::sleep_for(std::chrono::nanoseconds(ns)); }
};

}  // namespace

RealClock& system_clock() {
    static SystemClock clock;
    return clock;
}

TimeSource::TimeSource(ClockKind kind, std::int64_t epoch, RealClock* real)
    : m_kind(kind),
      m_epoch(epoch),
      m_real(real),
      m_start_real_ns(real ? real->now_ns() : steady_ns()) {}

std::int64_t TimeSource::now_ns() {
    if (m_kind == ClockKind::virtual_time) return m_virtual_ns += virtual_quantum_ns;
    return (m_real ? m_real->now_ns() : steady_ns()) - m_start_real_ns;
}

std::int64_t TimeSource::current_ns() const {
    if (m_kind == ClockKind::virtual_time) return m_virtual_ns;
    return (m_real ? m_real->now_ns() : steady_ns()) - m_start_real_ns;
}

std::int64_t TimeSource::calendar_seconds() {
    if (m_kind == ClockKind::virtual_time) return m_epoch + now_ns() / 1'000'000'000;
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::int32_t TimeSource::ticks() { return ticks_for_ns(now_ns()); }

void TimeSource::advance(std::int64_t ns) {
    if (m_kind == ClockKind::virtual_time && ns > 0) m_virtual_ns += ns;
}

}  // namespace vgalab
