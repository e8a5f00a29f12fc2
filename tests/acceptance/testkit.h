// Runs a built program as a user would and reads back what it showed.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testkit {

struct Run {
    int status = -1;        // exit status, or 128 + signal number
    std::string out;        // standard output
    std::string err;        // standard error
    std::string dir;        // the fresh temporary folder it ran in
    bool timed_out = false;

    std::string path(const std::string& name) const { return dir + "/" + name; }
    // Trace lines (VGALAB_TRACE is set to dir/trace unless the caller sets it).
    std::vector<std::string> trace() const;
    // Snapshot n (1-based) of VGALAB_SNAPSHOT=dir/snap, as palette indices.
    std::optional<std::vector<std::uint8_t>> snapshot(int n) const;
};

struct Options {
    std::string input;                          // piped to standard input, then closed
    std::map<std::string, std::string> env;     // on top of the defaults below
    int timeout_seconds = 60;
};

// Runs build/<preset>/bin/<program> in a fresh temporary folder with
// VGALAB_CLOCK=virtual, VGALAB_DISPLAY=headless, VGALAB_TRACE=dir/trace and
// VGALAB_SNAPSHOT=dir/snap; entries of options.env override these (an empty
// value removes the variable).
Run run(const std::string& program, const Options& options = {});

std::string bin_dir();
std::string read_file(const std::string& path);
std::vector<std::string> split_lines(const std::string& text);  // on "\n", last empty piece dropped

// A PNG decoded to 640x480 palette indices (each pixel matched to the 16-colour
// palette); nullopt when it cannot be read or a colour is not in the palette.
std::optional<std::vector<std::uint8_t>> read_png_indices(const std::string& path);
inline int pixel(const std::vector<std::uint8_t>& image, int x, int y) { return image[y * 640 + x]; }

// The 16-colour palette as 0xRRGGBB.
constexpr std::uint32_t palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// One frame of a recording: the whole screen after it, and its delay.
struct GifFrame {
    std::vector<std::uint8_t> picture;
    int delay_cs = 0;
};
// A recording decoded into the screens it shows, one per frame; empty when it
// cannot be read or is not 640x480. The global colour table goes to *colours.
std::vector<GifFrame> read_gif(const std::string& path, std::vector<std::uint32_t>* colours = nullptr);

// What `sh -c command` writes on standard output (its standard error dropped).
std::string shell(const std::string& command);
// The same without trailing line ends and spaces.
std::string shell_line(const std::string& command);
bool have_tool(const std::string& name);

// Polls `predicate` every 50 ms until it holds or `limit` has passed.
template <typename Predicate>
bool eventually(Predicate predicate, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (predicate()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return predicate();
}

}  // namespace testkit
