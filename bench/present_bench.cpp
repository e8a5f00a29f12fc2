// What the window costs a busy loop that draws: iterations per second of a loop
// of clock readings and small bars, on the window display against headless, in
// one run. Presenting is bounded and piggy-backed on the clock readings, so the
// ratio should stay near 1 (goal: at least 0.8). The window needs DISPLAY.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "console.h"
#include "graphics.h"
#include "runtime.h"

namespace {

std::map<std::string, double> g_rate;  // iterations a second, last run of each kind

void draw_loop(benchmark::State& state, const char* kind) {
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
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(dos::clock());
        dos::setfillstyle(dos::SOLID_FILL, i & 15);
        const int x = (i * 37) % 620, y = (i * 53) % 460;
        dos::bar(x, y, x + 12, y + 12);
        ++i;
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    dos::closegraph();
    state.SetItemsProcessed(state.iterations());
    g_rate[kind] = static_cast<double>(state.iterations()) / seconds.count();
}

BENCHMARK_CAPTURE(draw_loop, headless, "headless")->MinTime(2.0)->UseRealTime();
BENCHMARK_CAPTURE(draw_loop, window, "window")->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto headless = g_rate.find("headless");
    const auto window = g_rate.find("window");
    if (headless != g_rate.end() && window != g_rate.end() && headless->second > 0)
        std::printf("window/headless iterations ratio: %.3f (goal >= 0.8)\n", window->second / headless->second);
    return 0;
}
