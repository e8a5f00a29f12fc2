// A real sixel terminal: Debian's xterm as a VT340 under the X server. The
// automatic choice must pick sixel there, and a screenshot of the window must
// hold the program's snapshot pixel for pixel (colours within one level).
#include <gtest/gtest.h>

#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "testkit.h"

namespace {

using namespace std::chrono_literals;
using testkit::eventually;

// A decoded screenshot, three bytes a pixel with no padding between rows. `at` packs a pixel as
// 0xRRGGBB and checks no bounds, so callers keep x and y inside the picture. With a width of 720,
// pixel (2,1) starts at byte 3 * (720 + 2) = 2166.
struct Rgb {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bytes;  // 3 a pixel, row by row
    std::uint32_t at(int x, int y) const {
        const std::size_t i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x);
        return std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
    }
};

// Reads a PNG in libpng's two steps and gives nullopt if either fails, so a poller can simply try
// again. The format must be set between the steps: the buffer size and the conversion both depend
// on it.
std::optional<Rgb> read_rgb(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    Rgb rgb{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    rgb.bytes.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.bytes.data(), 0, nullptr)) return std::nullopt;
    return rgb;
}

// Compares channel by channel, allowing a difference of one: 0x8000FF matches 0x7F01FE, but 0x10
// against 0x12 in one channel fails.
bool close_colours(std::uint32_t a, std::uint32_t b) {
    for (int shift : {16, 8, 0}) {
        // Both sides become signed before the subtraction; unsigned, 0 - 1 would wrap to a huge
        // value and fail.
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > 1 || d < -1) return false;
    }
    return true;
}

// Where the snapshot's first lit pixel (in reading order) sits on the
// screenshot, from the screenshot's own first lit pixel; then whether every
// pixel of the snapshot is there.
bool shows(const Rgb& shot, const std::vector<std::uint8_t>& snapshot, std::string& why) {
    auto first_lit_snapshot = [&]() -> std::pair<int, int> {
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (testkit::pixel(snapshot, x, y) != 0) return {x, y};
        return {-1, -1};
    };
    auto first_lit_shot = [&]() -> std::pair<int, int> {
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x)
                if (shot.at(x, y) != 0) return {x, y};
        return {-1, -1};
    };
    // The two first lit pixels are taken as the same point. If the snapshot's is (100,40) and the
    // screenshot's (102,42), the picture starts at (2,2). Anything lit above the picture would
    // shift this.
    const auto [sx, sy] = first_lit_snapshot();
    const auto [px, py] = first_lit_shot();
    const int left = px - sx, top = py - sy;
    // An all-dark image gives -1 and stops here. The bounds also keep `at` inside the screenshot
    // below: in 720x585, left may be 0 to 80 and top 0 to 105.
    if (sx < 0 || px < 0 || left < 0 || top < 0 || left + 640 > shot.width || top + 480 > shot.height) {
        why = "no picture of the snapshot's size found";
        return false;
    }
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (!close_colours(shot.at(left + x, top + y), testkit::palette[testkit::pixel(snapshot, x, y)])) {
                why = "pixel " + std::to_string(x) + "," + std::to_string(y) + " (picture at " + std::to_string(left) +
                      "," + std::to_string(top) + ")";
                return false;
            }
    return true;
}

TEST(Xterm, AutomaticChoiceShowsEveryPixelInSixel) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "DISPLAY is not set: no X server for xterm";
    for (const char* tool : {"xterm", "xdotool", "import"})
        if (!testkit::have_tool(tool)) GTEST_SKIP() << tool << " is not installed";
    testkit::TempDir dir("vgalab-xterm");
    // The script in the terminal notes its window, and the terminal's modes
    // before and after the program.
    std::ofstream(dir.path("run.sh"))
        << "cd " << dir.path() << "\n"
        << "stty -a > stty-before\n"
        << "echo $WINDOWID > window.new && mv window.new window\n"
        << "env -u VGALAB_TERMINAL -u TMUX -u STY VGALAB_DISPLAY=terminal VGALAB_CLOCK=virtual "
        << "VGALAB_SNAPSHOT=" << dir.path("snap") << " VGALAB_TRACE=" << dir.path("trace") << " "
        << testkit::bin_dir() << "/rosette 2> err\n"
        << "echo $? > status.new\n"
        << "stty -a > stty-after\n"
        << "mv status.new status\n"
        << "exec sleep 600\n";
    const pid_t xterm = fork();
    ASSERT_GE(xterm, 0);
    if (xterm == 0) {
        // 120x45 cells of the server's own 6x13 font: 720x585 pixels, room
        // for the picture once (and not twice).
        execlp("xterm", "xterm", "-ti", "vt340", "-fn", "fixed", "-geometry", "120x45+0+0", "-bg", "black", "-fg",
               "white", "-xrm", "XTerm*allowSendEvents: true", "-e", "sh", dir.path("run.sh").c_str(),
               static_cast<char*>(nullptr));
        // Reached only if xterm could not be started; without it the child would carry on as a
        // second copy of the test.
        _exit(127);
    }
    // Ends and collects xterm however the test leaves, including a failed ASSERT. Declared after
    // `dir`, it is destroyed first.
    struct Reap {
        pid_t pid;
        ~Reap() {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    } reap{xterm};

    // The script renames this file into place, so it is never seen half written. Its newline is
    // stripped because the id goes into the middle of command lines.
    std::string window;
    ASSERT_TRUE(eventually([&] { return !(window = testkit::read_file(dir.path("window"))).empty(); }, 20s))
        << "xterm did not start";
    while (!window.empty() && window.back() == '\n') window.pop_back();
    std::optional<std::vector<std::uint8_t>> snapshot;
    ASSERT_TRUE(eventually([&] { return (snapshot = testkit::read_png_indices(dir.path("snap-1.png"))).has_value(); },
                           20s))
        << testkit::read_file(dir.path("err"));
    std::string why;
    // Takes a new screenshot on each try, since the terminal may still be drawing. `why` keeps the
    // reason from the last comparison that failed.
    const bool shown = eventually(
        [&] {
            if (testkit::shell("import -window " + window + " " + dir.path("shot.png") + " && echo ok") != "ok\n")
                return false;
            const auto shot = read_rgb(dir.path("shot.png"));
            return shot && shows(*shot, *snapshot, why);
        },
        20s);
    EXPECT_TRUE(shown) << why;

    // xdotool sends a synthetic event to a named window, which xterm ignores unless
    // allowSendEvents is on, as set at its start.
    testkit::shell("xdotool key --window " + window + " space");
    // `status` is renamed into place after `stty-after` is written, so once it has content both
    // can be read.
    ASSERT_TRUE(eventually([&] { return !testkit::read_file(dir.path("status")).empty(); }, 20s))
        << "the key did not end the program";
    EXPECT_EQ(testkit::read_file(dir.path("status")), "0\n");
    EXPECT_EQ(testkit::read_file(dir.path("stty-after")), testkit::read_file(dir.path("stty-before")));
}

}  // namespace
