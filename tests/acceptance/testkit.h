// Runs a built program as a user would and reads back what it showed.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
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

}  // namespace testkit
