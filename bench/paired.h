// A baseline and its subject measured in turns in one benchmark, so that the
// machine's drift (frequency, other load) falls on both alike: each turn runs a
// batch of one, then a batch of the other, alternating which goes first. The
// counters give nanoseconds per call of each and the ratio subject / baseline.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace bench {

template <typename Baseline, typename Subject>
void run_paired(benchmark::State& state, std::int64_t calls_per_batch, Baseline baseline, Subject subject) {
    using clock = std::chrono::steady_clock;
    std::chrono::nanoseconds base{0}, subj{0};
    std::int64_t turns = 0;
    auto timed = [](auto& work) {
        const auto start = clock::now();
        work();
        benchmark::ClobberMemory();
        return clock::now() - start;
    };
    for (auto _ : state) {
        if (turns++ & 1) {
            subj += timed(subject);
            base += timed(baseline);
        } else {
            base += timed(baseline);
            subj += timed(subject);
        }
    }
    const double calls = static_cast<double>(turns) * static_cast<double>(calls_per_batch);
    if (calls <= 0 || base.count() <= 0) return;
    state.counters["base_ns"] = static_cast<double>(base.count()) / calls;
    state.counters["ns"] = static_cast<double>(subj.count()) / calls;
    state.counters["ratio"] = static_cast<double>(subj.count()) / static_cast<double>(base.count());
}

}  // namespace bench
