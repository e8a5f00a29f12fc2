// What a page does not have. There are no picture files: PNG and GIF writing
// are native only (the page saves the canvas as PNG itself), so a snapshot or
// recording asked for is refused the way an unwritable file is. And there is
// no terminal to draw on: the page's console is text only.
#include <cstdio>

#include "files/png_writer.h"
#include "files/recorder.h"
#include "screen/display.h"

namespace vgalab {

std::unique_ptr<Recorder> make_gif_recorder(const std::string& path) {
    std::fprintf(stderr, "vgalab: cannot record %s: no GIF recording in a web page\n", path.c_str());
    return nullptr;
}

bool write_png(const Surface&, const std::string&, std::string& error) {
    error = "no PNG files in a web page";
    return false;
}

std::unique_ptr<Display> make_terminal_display() {
    std::fputs("vgalab: there is no terminal display in a web page\n", stderr);
    return nullptr;
}

}  // namespace vgalab
