// How fast the colony's loop turns: a whole 30-second run on the virtual clock,
// headless, and the cost of the clock reading each turn is built around.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "colony_probe.h"
#include "console.h"
#include "graphics.h"
#include "paired.h"
#include "simclock.h"
#include "testing.h"
#include "time/clock.h"

namespace vt = vgalab::testing;

namespace {

void open_screen(vgalab::ClockKind clock) {
    vt::reset({.clock = clock});
    int driver = dos::DETECT;
    int mode = 0;
    dos::initgraph(&driver, &mode, "..//GFX");
}

// Turns of a run, from the readings of the virtual clock: two per turn, one per
// creature made, one for the Clock and one as Start begins.
void BM_ColonyRun(benchmark::State& state) {
    std::int64_t turns = 0;
    std::int64_t creatures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        open_screen(vgalab::ClockKind::virtual_time);
        state.ResumeTiming();

        Clock a(1000);
        a.Start();

        state.PauseTiming();
        std::int64_t made = 0;
        for (const std::string& line : vt::trace())
            made += line.rfind("setfillstyle 1 ", 0) == 0 && line != "setfillstyle 1 0";
        const std::int64_t readings = vt::now_ns() / vgalab::TimeSource::virtual_quantum_ns;
        turns += (readings - made - 2) / 2;
        creatures += made;
        ColonyProbe::destroy(a);
        state.ResumeTiming();
    }
    state.counters["turns"] = benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kAvgIterations);
    state.counters["creatures"] =
        benchmark::Counter(static_cast<double>(creatures), benchmark::Counter::kAvgIterations);
    state.counters["turns/s"] = benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ColonyRun)->Unit(benchmark::kMillisecond);

void BM_ClockReading(benchmark::State& state) {
    open_screen(state.range(0) ? vgalab::ClockKind::real : vgalab::ClockKind::virtual_time);
    for (auto _ : state) benchmark::DoNotOptimize(dos::clock());
    state.SetLabel(state.range(0) ? "real" : "virtual");
}
BENCHMARK(BM_ClockReading)->Arg(0)->Arg(1);

// The tick of a reading from the span the clock keeps, against working it out
// with a division at every reading, on two clocks of the same kind.
void BM_TicksVsDivision(benchmark::State& state) {
    const auto kind = state.range(0) ? vgalab::ClockKind::real : vgalab::ClockKind::virtual_time;
    vgalab::TimeSource divided(kind, 0), kept(kind, 0);
    constexpr int batch = 10000;
    bench::run_paired(
        state, batch,
        [&] {
            for (int i = 0; i < batch; ++i) benchmark::DoNotOptimize(vgalab::ticks_for_ns(divided.now_ns()));
        },
        [&] {
            for (int i = 0; i < batch; ++i) benchmark::DoNotOptimize(kept.ticks());
        });
    state.SetLabel(state.range(0) ? "real" : "virtual");
}
BENCHMARK(BM_TicksVsDivision)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
