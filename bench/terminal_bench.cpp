// What the terminal display sends for each changed frame, in each mode, for
// mazedemo and colonysim on the virtual clock: the programs' own recordings
// (a frame whenever the screen changed, at most 25 a second of program time)
// are played through each painter on a terminal of 200x75 cells of 8x16
// pixels (sixel at 2x). Reports bytes per changed frame and the time to make one.
#include <benchmark/benchmark.h>

#include <gif_lib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "picture/surface.h"
#include "screen/display_terminal.h"
#include "screen/kitty_image.h"
#include "screen/sixel_image.h"

namespace {

using vgalab::Surface;
using vgalab::TerminalGeometry;

const TerminalGeometry terminal{200, 75, 8, 16};

// The screens of `program`'s recording, one per frame.
std::vector<Surface> recorded_frames(const std::string& program) {
    static std::map<std::string, std::vector<Surface>> cache;
    if (auto found = cache.find(program); found != cache.end()) return found->second;
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vgalab-terminal-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) return {};
    const std::string dir = pattern, gif = dir + "/rec.gif";
    const std::string command = "cd " + dir + " && VGALAB_DISPLAY=headless VGALAB_CLOCK=virtual VGALAB_RECORD=" + gif +
                                " " + VGALAB_BIN_DIR + "/" + program + " </dev/null >/dev/null 2>&1";
    std::vector<Surface> frames;
    if (std::system(command.c_str()) != -1) {
        int error = 0;
        if (GifFileType* file = DGifOpenFileName(gif.c_str(), &error)) {
            if (DGifSlurp(file) == GIF_OK) {
                Surface screen;
                for (int i = 0; i < file->ImageCount; ++i) {
                    const SavedImage& image = file->SavedImages[i];
                    const GifImageDesc& d = image.ImageDesc;
                    for (int y = 0; y < d.Height; ++y)
                        for (int x = 0; x < d.Width; ++x)
                            screen.put_pixel(d.Left + x, d.Top + y, image.RasterBits[y * d.Width + x]);
                    frames.push_back(screen);
                }
            }
            DGifCloseFile(file, &error);
        }
    }
    std::filesystem::remove_all(dir);
    cache[program] = frames;
    return frames;
}

template <typename Painter>
void play(benchmark::State& state, const char* program, Painter paint) {
    const std::vector<Surface> frames = recorded_frames(program);
    if (frames.size() < 2) {
        state.SkipWithError("no recording (build the programs first)");
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        auto painter = paint.fresh();
        // The first frame draws everything; the changes after it are what a run sends.
        painter.first(frames[0]);
        for (std::size_t i = 1; i < frames.size(); ++i) bytes += painter.next(frames[i]);
    }
    const double changed = static_cast<double>(frames.size() - 1);
    state.counters["frames"] = changed;
    state.counters["bytes_per_frame"] = static_cast<double>(bytes) / changed;
    // Seconds per frame, printed with its unit.
    state.counters["time_per_frame"] =
        benchmark::Counter(changed, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

struct Blocks {
    struct Run {
        vgalab::TerminalPainter painter;
        void first(const Surface& s) { painter.frame(s, terminal.cols, terminal.rows); }
        std::size_t next(const Surface& s) { return painter.frame(s, terminal.cols, terminal.rows).size(); }
    };
    Run fresh() const { return {}; }
};
// The picture painters, which take the whole terminal.
template <class Painter>
struct Picture {
    struct Run {
        Painter painter;
        void first(const Surface& s) { painter.frame(s, terminal); }
        std::size_t next(const Surface& s) { return painter.frame(s, terminal).size(); }
    };
    Run fresh() const { return {}; }
};
using Kitty = Picture<vgalab::KittyPainter>;
using Sixel = Picture<vgalab::SixelPainter>;

void mazedemo_blocks(benchmark::State& s) { play(s, "mazedemo", Blocks{}); }
void mazedemo_kitty(benchmark::State& s) { play(s, "mazedemo", Kitty{}); }
void mazedemo_sixel(benchmark::State& s) { play(s, "mazedemo", Sixel{}); }
void colonysim_blocks(benchmark::State& s) { play(s, "colonysim", Blocks{}); }
void colonysim_kitty(benchmark::State& s) { play(s, "colonysim", Kitty{}); }
void colonysim_sixel(benchmark::State& s) { play(s, "colonysim", Sixel{}); }

BENCHMARK(mazedemo_blocks)->Unit(benchmark::kMillisecond);
BENCHMARK(mazedemo_kitty)->Unit(benchmark::kMillisecond);
BENCHMARK(mazedemo_sixel)->Unit(benchmark::kMillisecond);
BENCHMARK(colonysim_blocks)->Unit(benchmark::kMillisecond);
BENCHMARK(colonysim_kitty)->Unit(benchmark::kMillisecond);
BENCHMARK(colonysim_sixel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
