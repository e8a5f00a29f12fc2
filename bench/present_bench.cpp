// What the window costs a busy loop that draws: iterations per second of a loop
// of clock readings and small bars, on the window display against headless, in
// turns (three runs of each, alternating; the median of each kind), and the
// frames the window showed a second meanwhile. Presenting is bounded and
// piggy-backed on the clock readings, so the ratio should stay near 1 (goal: at
// least 0.95) while the window shows at least 25 frames a second. The window
// needs DISPLAY.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console.h"
#include "graphics.h"
#include "runtime.h"
#include "screen/screen.h"

namespace {

// The last call of each registered run (the library calls it again until the
// run is long enough; the last call is the one measured).
struct Figures {
    std::string kind;
    double rate = 0;    // iterations a second
    double frames = 0;  // frames shown a second
};
std::map<int, Figures> g_runs;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void draw_loop(benchmark::State& state, const char* kind, int run) {
    vgalab::Settings settings;
    settings.display = kind;
    settings.clock = vgalab::ClockKind::real;
    vgalab::Runtime::replace(std::make_unique<vgalab::Runtime>(settings, vgalab::make_string_source("")));
    int driver = dos::DETECT, mode = 0;
    dos::initgraph(&driver, &mode, "");
    if (driver < 0) {
        state.SkipWithError("this display cannot be opened here (no DISPLAY or no SDL2)");
        return;
    }
    int i = 0;
    const std::uint64_t frames_before = vgalab::Runtime::get().screen().frames_presented();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(dos::clock());
        dos::setfillstyle(dos::SOLID_FILL, i & 15);
        const int x = (i * 37) % 620, y = (i * 53) % 460;
        dos::bar(x, y, x + 12, y + 12);
        ++i;
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    const auto frames = static_cast<double>(vgalab::Runtime::get().screen().frames_presented() - frames_before);
    dos::closegraph();
    state.SetItemsProcessed(state.iterations());
    state.counters["frames/s"] = frames / seconds.count();
    g_runs[run] = {kind, static_cast<double>(state.iterations()) / seconds.count(), frames / seconds.count()};
}

BENCHMARK_CAPTURE(draw_loop, headless, "headless", 0)->MinTime(2.0)->UseRealTime();
BENCHMARK_CAPTURE(draw_loop, window, "window", 1)->MinTime(2.0)->UseRealTime();
BENCHMARK_CAPTURE(draw_loop, headless, "headless", 2)->MinTime(2.0)->UseRealTime();
BENCHMARK_CAPTURE(draw_loop, window, "window", 3)->MinTime(2.0)->UseRealTime();
BENCHMARK_CAPTURE(draw_loop, headless, "headless", 4)->MinTime(2.0)->UseRealTime();
BENCHMARK_CAPTURE(draw_loop, window, "window", 5)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::map<std::string, std::vector<double>> rates, frames;
    for (const auto& [run, figures] : g_runs) {
        rates[figures.kind].push_back(figures.rate);
        frames[figures.kind].push_back(figures.frames);
    }
    const double headless = median(rates["headless"]), window = median(rates["window"]);
    if (headless > 0 && window > 0) {
        std::printf("window/headless iterations ratio: %.3f (goal >= 0.95)\n", window / headless);
        std::printf("window frames shown: %.1f a second (goal >= 25)\n", median(frames["window"]));
    }
    return 0;
}
