// In a page there are no picture files: PNG and GIF writing are native only
// (the page saves the canvas as PNG itself). A snapshot or recording asked
// for is refused the way an unwritable file is.
#include <cstdio>

#include "files/png_writer.h"
#include "files/recorder.h"

namespace vgalab {

std::unique_ptr<Recorder> make_gif_recorder(const std::string& path) {
    std::fprintf(stderr, "vgalab: cannot record %s: no GIF recording in a web page\n", path.c_str());
    return nullptr;
}

// Without PNG the terminal's kitty mode has no picture to send; a page has no
// terminal display anyway.
std::string encode_png(const Surface&) { return {}; }

bool write_png(const Surface&, const std::string&, std::string& error) {
    error = "no PNG files in a web page";
    return false;
}

}  // namespace vgalab
