// What drawing costs through the graphics API, beside memset and memcpy of a
// framebuffer of the same size. Each API benchmark runs plain, with the trace
// on (written to /dev/null) and with snapshots on, so that the price of each
// setting shows next to the run without it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "console.h"
#include "console/input.h"
#include "graphics.h"
#include "picture/surface.h"
#include "runtime.h"

#include "paired.h"

namespace {

constexpr std::size_t frame_bytes = vgalab::Surface::width * vgalab::Surface::height;

enum Mode { plain = 0, traced = 1, snapshotted = 2 };
const char* const mode_names[] = {"plain", "traced", "snapshotted"};

// A fresh headless platform on the virtual clock with the setting of `mode`,
// and the graphics screen open. Snapshots go to a folder removed afterwards.
class Screen {
public:
    explicit Screen(benchmark::State& state) : Screen(static_cast<Mode>(state.range(0))) {
        state.SetLabel(mode_names[state.range(0)]);
    }
    explicit Screen(Mode mode) {
        vgalab::Settings settings;
        settings.display = "headless";
        settings.clock = vgalab::ClockKind::virtual_time;
        if (mode == traced) settings.trace = "/dev/null";
        if (mode == snapshotted) {
            char pattern[] = "/tmp/vgalab-graphics-bench-XXXXXX";
            if (const char* dir = ::mkdtemp(pattern)) {
                m_dir = dir;
                settings.snapshot = m_dir + "/snap";
            }
        }
        vgalab::Runtime::replace(std::make_unique<vgalab::Runtime>(settings, vgalab::make_string_source("")));
        int driver = dos::DETECT;
        int mode_out = 0;
        dos::initgraph(&driver, &mode_out, "c:\\gfx\\drv");
    }
    ~Screen() {
        dos::closegraph();
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
    }

private:
    std::string m_dir;
};

void modes(benchmark::internal::Benchmark* b) { b->Arg(plain)->Arg(traced)->Arg(snapshotted); }

void BM_Memset(benchmark::State& state) {
    std::vector<std::uint8_t> frame(frame_bytes);
    int colour = 0;
    for (auto _ : state) {
        std::memset(frame.data(), ++colour & 15, frame.size());
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame_bytes));
}
BENCHMARK(BM_Memset);

// range(0) moves the destination by that many bytes. NOTE: with both buffers
// at the same offset in their pages (as two equal vectors come out), memcpy on
// some AMD processors runs about ten times slower; 64 shows the usual speed.
void BM_Memcpy(benchmark::State& state) {
    const auto shift = static_cast<std::size_t>(state.range(0));
    std::vector<std::uint8_t> from(frame_bytes, 7), to(frame_bytes + shift);
    for (auto _ : state) {
        std::memcpy(to.data() + shift, from.data(), frame_bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame_bytes));
}
BENCHMARK(BM_Memcpy)->Arg(0)->Arg(64);

// The surface alone, without the API around it.
void BM_SurfaceClear(benchmark::State& state) {
    auto surface = std::make_unique<vgalab::Surface>();
    for (auto _ : state) {
        surface->clear();
        benchmark::DoNotOptimize(surface->pixels());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame_bytes));
}
BENCHMARK(BM_SurfaceClear);

void BM_SurfaceFullBar(benchmark::State& state) {
    auto surface = std::make_unique<vgalab::Surface>();
    int colour = 0;
    for (auto _ : state) {
        surface->set_fill(1, ++colour);
        surface->bar(0, 0, 639, 479);
        benchmark::DoNotOptimize(surface->pixels());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame_bytes));
}
BENCHMARK(BM_SurfaceFullBar);

void BM_Cleardevice(benchmark::State& state) {
    Screen screen(state);
    for (auto _ : state) {
        dos::cleardevice();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame_bytes));
}
BENCHMARK(BM_Cleardevice)->Apply(modes);

void BM_FullScreenBar(benchmark::State& state) {
    Screen screen(state);
    int colour = 0;
    for (auto _ : state) {
        dos::setfillstyle(dos::SOLID_FILL, ++colour & 15);
        dos::bar(0, 0, 639, 479);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame_bytes));
}
BENCHMARK(BM_FullScreenBar)->Apply(modes);

// 10000 lines between random points; range(1) = 1 spreads the points far off
// the screen, where only the clipped part may cost anything.
void BM_RandomLines(benchmark::State& state) {
    Screen screen(state);
    const bool far = state.range(1) != 0;
    std::mt19937 generator(4660);
    std::uniform_int_distribution<int> xs(far ? -100000 : 0, far ? 100000 : 639);
    std::uniform_int_distribution<int> ys(far ? -100000 : 0, far ? 100000 : 479);
    std::vector<int> points(4 * 10000);
    for (std::size_t i = 0; i < points.size(); i += 2) {
        points[i] = xs(generator);
        points[i + 1] = ys(generator);
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < points.size(); i += 4)
            dos::line(points[i], points[i + 1], points[i + 2], points[i + 3]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 10000));
    if (far) state.SetLabel(std::string(mode_names[state.range(0)]) + ", far off screen");
}
BENCHMARK(BM_RandomLines)->ArgsProduct({{plain, traced, snapshotted}, {0, 1}})->Unit(benchmark::kMicrosecond);

// A huge circle crossing the screen, of which only the visible arc may cost.
void BM_HugeCircle(benchmark::State& state) {
    Screen screen(state);
    for (auto _ : state) {
        dos::circle(-1000000 + 320, 240, 1000000);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HugeCircle)->Arg(plain)->Arg(traced);

// The textbook integer midpoint circle with a clip test per pixel, into a
// plain frame: the baseline for circle().
void midpoint_circle(std::uint8_t* frame, int cx, int cy, int r, std::uint8_t colour) {
    auto put = [&](int x, int y) {
        if (static_cast<unsigned>(x) < 640 && static_cast<unsigned>(y) < 480) frame[y * 640 + x] = colour;
    };
    int x = 0, y = r, d = 1 - r;
    while (x <= y) {
        put(cx + x, cy + y), put(cx - x, cy + y), put(cx + x, cy - y), put(cx - x, cy - y);
        put(cx + y, cy + x), put(cx - y, cy + x), put(cx + y, cy - x), put(cx - y, cy - x);
        if (d < 0) {
            d += 2 * x + 3;
        } else {
            d += 2 * (x - y) + 5;
            --y;
        }
        ++x;
    }
}

// circle() through the API, untraced, against midpoint_circle drawing the same
// pixels (checked first); range(0) is the radius.
void BM_CircleVsMidpoint(benchmark::State& state) {
    const int radius = static_cast<int>(state.range(0));
    Screen screen(plain);
    std::vector<std::uint8_t> frame(frame_bytes);
    midpoint_circle(frame.data(), 320, 240, radius, 15);
    dos::circle(320, 240, radius);
    if (std::memcmp(frame.data(), vgalab::Runtime::get().screen().surface().pixels(), frame_bytes) != 0) {
        state.SkipWithError("the midpoint circle draws other pixels");
        return;
    }
    constexpr int batch = 200;
    bench::run_paired(
        state, batch,
        [&] {
            for (int i = 0; i < batch; ++i)
                midpoint_circle(frame.data(), 320, 240, radius, static_cast<std::uint8_t>(i));
            benchmark::DoNotOptimize(frame.data());
        },
        [&] {
            for (int i = 0; i < batch; ++i) dos::circle(320, 240, radius);
        });
}
BENCHMARK(BM_CircleVsMidpoint)->Arg(5)->Arg(50)->Arg(200);

void BM_Outtextxy60(benchmark::State& state) {
    Screen screen(state);
    const std::string text = "The quick brown fox jumps over the lazy dog 0123456789 !?#@";
    for (auto _ : state) {
        dos::outtextxy(80, 236, text.c_str());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * static_cast<std::int64_t>(text.size())));
}
BENCHMARK(BM_Outtextxy60)->Apply(modes);

// Every pixel of the screen once, through `put` and `get`.
template <typename Put>
void put_whole_screen(Put put) {
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) put(x, y, (x ^ y) & 15);
}
// Each read decides where the next one is (as a probe walking a column does),
// so that the reads cannot be batched into vector loads: colours are below 16,
// so the walk still visits every pixel.
template <typename Get>
int get_whole_screen(Get get) {
    int sum = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640;) {
            const int colour = get(x, y);
            sum += colour;
            x += 1 + (colour >> 4);
        }
    return sum;
}

// putpixel / getpixel through the API, untraced, against the surface's own
// pixel access, on the same screen.
void BM_PutpixelVsSurface(benchmark::State& state) {
    Screen screen(plain);
    vgalab::Surface* surface = &vgalab::Runtime::get().screen().surface();
    bench::run_paired(
        state, frame_bytes, [&] { put_whole_screen([&](int x, int y, int c) { surface->put_pixel(x, y, c); }); },
        [] { put_whole_screen([](int x, int y, int c) { dos::putpixel(x, y, c); }); });
}
BENCHMARK(BM_PutpixelVsSurface)->Unit(benchmark::kMillisecond);

void BM_GetpixelVsSurface(benchmark::State& state) {
    Screen screen(plain);
    vgalab::Surface* surface = &vgalab::Runtime::get().screen().surface();
    bench::run_paired(
        state, frame_bytes,
        [&] { benchmark::DoNotOptimize(get_whole_screen([&](int x, int y) { return surface->get_pixel(x, y); })); },
        [] { benchmark::DoNotOptimize(get_whole_screen([](int x, int y) { return dos::getpixel(x, y); })); });
}
BENCHMARK(BM_GetpixelVsSurface)->Unit(benchmark::kMillisecond);

// The same calls traced (to /dev/null) against untraced, on one screen: the
// untraced turns let the calls go straight to the screen, as an untraced run does.
void BM_PixelsTracedVsUntraced(benchmark::State& state) {
    Screen screen(traced);
    dos::detail::ScreenMemory* direct = &vgalab::Runtime::get().screen().surface().memory();
    auto untraced = [direct](auto work) {
        return [direct, work] {
            dos::detail::direct_screen = direct;
            work();
            dos::detail::direct_screen = nullptr;
        };
    };
    auto puts = [] { put_whole_screen([](int x, int y, int c) { dos::putpixel(x, y, c); }); };
    auto gets = [] { benchmark::DoNotOptimize(get_whole_screen([](int x, int y) { return dos::getpixel(x, y); })); };
    if (state.range(0) == 0) {
        state.SetLabel("putpixel");
        bench::run_paired(state, frame_bytes, untraced(puts), puts);
    } else {
        state.SetLabel("getpixel");
        bench::run_paired(state, frame_bytes, untraced(gets), gets);
    }
}
BENCHMARK(BM_PixelsTracedVsUntraced)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The key wait is where a snapshot is taken: at the end of input getch returns
// at once, so this is the price of the wait itself and of its snapshot.
void BM_KeyWait(benchmark::State& state) {
    Screen screen(state);
    dos::line(0, 0, 639, 479);
    for (auto _ : state) benchmark::DoNotOptimize(dos::getch());
}
BENCHMARK(BM_KeyWait)->Apply(modes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
