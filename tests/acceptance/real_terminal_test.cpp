// Real terminals under the X server: Debian's xterm as a VT340, where the
// automatic choice must pick sixel, and kitty (rendered in software) in kitty
// graphics. A screenshot of the window must hold the program's snapshot: in
// xterm pixel for pixel, in kitty as the terminal scales it over its cells.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "testkit.h"
#include "x_server.h"

namespace {

using namespace std::chrono_literals;
using testkit::eventually;

struct Rgb {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bytes;  // 3 a pixel, row by row
    std::uint32_t at(int x, int y) const {
        const std::size_t i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x);
        return std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
    }
};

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

bool close_colours(std::uint32_t a, std::uint32_t b) {
    for (int shift : {16, 8, 0}) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > 1 || d < -1) return false;
    }
    return true;
}

// Where the snapshot's first lit pixel (in reading order) sits on the
// screenshot, from the screenshot's own first lit pixel; then whether every
// pixel of the snapshot is there.
bool shows_exactly(const Rgb& shot, const std::vector<std::uint8_t>& snapshot, std::string& why) {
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
    const auto [sx, sy] = first_lit_snapshot();
    const auto [px, py] = first_lit_shot();
    const int left = px - sx, top = py - sy;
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

// A terminal window running rosette with the automatic choice, its window
// found and its snapshot taken; the terminal is ended with the test.
class RealTerminal {
public:
    RealTerminal() : m_dir("vgalab-real-terminal") {}
    ~RealTerminal() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

    // Starts `argv` (a terminal whose last arguments run a command) on the
    // script; `mode` is VGALAB_TERMINAL for the program, empty for the default.
    void start(std::vector<std::string> argv, const std::string& mode,
               const std::map<std::string, std::string>& env = {}) {
        // The script in the terminal notes its window, and the terminal's
        // modes before and after the program.
        std::ofstream(m_dir.path("run.sh"))
            << "cd " << m_dir.path() << "\n"
            << "stty -a > stty-before\n"
            << "echo $WINDOWID > window.new && mv window.new window\n"
            << "env -u VGALAB_TERMINAL -u TMUX -u STY " << (mode.empty() ? "" : "VGALAB_TERMINAL=" + mode + " ")
            << "VGALAB_DISPLAY=terminal VGALAB_CLOCK=virtual "
            << "VGALAB_SNAPSHOT=" << m_dir.path("snap") << " VGALAB_TRACE=" << m_dir.path("trace") << " "
            << testkit::bin_dir() << "/rosette 2> err\n"
            << "echo $? > status.new\n"
            << "stty -a > stty-after\n"
            << "mv status.new status\n"
            << "exec sleep 600\n";
        argv.push_back("sh");
        argv.push_back(m_dir.path("run.sh"));
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        ASSERT_TRUE(m_x.held()) << m_x.why();
        m_pid = fork();
        ASSERT_GE(m_pid, 0);
        if (m_pid == 0) {
            for (const auto& [key, value] : env) setenv(key.c_str(), value.c_str(), 1);
            // What the terminal itself says goes to a file of the run's.
            const int log = open(m_dir.path("terminal.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (log >= 0) {
                dup2(log, STDOUT_FILENO);
                dup2(log, STDERR_FILENO);
            }
            execvp(args[0], args.data());
            _exit(127);
        }
        ASSERT_TRUE(eventually([&] { return !(m_window = testkit::read_file(m_dir.path("window"))).empty(); }, 30s))
            << argv[0] << " did not start";
        while (!m_window.empty() && m_window.back() == '\n') m_window.pop_back();
        ASSERT_TRUE(eventually(
            [&] { return (m_snapshot = testkit::read_png_indices(m_dir.path("snap-1.png"))).has_value(); }, 20s))
            << "no snapshot; the program said: " << testkit::read_file(m_dir.path("err"))
            << "; the terminal said: " << testkit::read_file(m_dir.path("terminal.log"))
            << "; the trace has: " << testkit::read_file(m_dir.path("trace")).size() << " bytes";
    }

    std::optional<Rgb> screenshot() const {
        if (testkit::shell("import -window " + m_window + " " + m_dir.path("shot.png") + " && echo ok") != "ok\n")
            return std::nullopt;
        return read_rgb(m_dir.path("shot.png"));
    }
    const std::vector<std::uint8_t>& snapshot() const { return *m_snapshot; }

    // A key ends rosette: it must end well and give the terminal back.
    void end_with_a_key() {
        testkit::shell("xdotool key --window " + m_window + " space");
        ASSERT_TRUE(eventually([&] { return !testkit::read_file(m_dir.path("status")).empty(); }, 20s))
            << "the key did not end the program";
        EXPECT_EQ(testkit::read_file(m_dir.path("status")), "0\n");
        EXPECT_EQ(testkit::read_file(m_dir.path("stty-after")), testkit::read_file(m_dir.path("stty-before")));
    }

    const testkit::TempDir& dir() const { return m_dir; }

private:
    testkit::XServerHold m_x;  // let go after the terminal has ended
    testkit::TempDir m_dir;
    pid_t m_pid = -1;
    std::string m_window;
    std::optional<std::vector<std::uint8_t>> m_snapshot;
};

void skip_without(std::initializer_list<const char*> tools) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "DISPLAY is not set: no X server for a terminal window";
    for (const char* tool : tools)
        if (!testkit::have_tool(tool)) GTEST_SKIP() << tool << " is not installed";
}

// Waits for a screenshot of the terminal that `shows` finds the program's
// picture in, then ends the program.
void expect_shown(RealTerminal& terminal,
                  bool (*shows)(const Rgb& shot, const std::vector<std::uint8_t>& snapshot, std::string& why)) {
    std::string why;
    EXPECT_TRUE(eventually(
        [&] {
            const auto shot = terminal.screenshot();
            return shot && shows(*shot, terminal.snapshot(), why);
        },
        20s))
        << why;
    terminal.end_with_a_key();
}

TEST(RealTerminal, XtermTakesSixelAndShowsEveryPixel) {
    skip_without({"xterm", "xdotool", "import"});
    if (IsSkipped()) return;
    RealTerminal terminal;
    // 120x45 cells of the server's own 6x13 font: 720x585 pixels, room for
    // the picture once (and not twice).
    terminal.start({"xterm", "-ti", "vt340", "-fn", "fixed", "-geometry", "120x45+0+0", "-bg", "black", "-fg", "white",
                    "-xrm", "XTerm*allowSendEvents: true", "-e"},
                   "");
    if (HasFatalFailure()) return;
    expect_shown(terminal, shows_exactly);
}

// Kitty scales the 640x480 picture over the cells it is placed on: the
// picture's box is found from the lit pixels, and each pixel of the snapshot
// is looked at in the middle of where it lands. A line one pixel wide must
// still be lit there, and the black between lines dark.
bool shows_scaled(const Rgb& shot, const std::vector<std::uint8_t>& snapshot, std::string& why) {
    int sx0 = 640, sy0 = 480, sx1 = -1, sy1 = -1, px0 = shot.width, py0 = shot.height, px1 = -1, py1 = -1;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (testkit::pixel(snapshot, x, y) != 0) {
                sx0 = std::min(sx0, x), sy0 = std::min(sy0, y), sx1 = std::max(sx1, x), sy1 = std::max(sy1, y);
            }
    auto lit = [&](int x, int y) { return (shot.at(x, y) & 0xFF) > 0x80; };
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (lit(x, y))
                px0 = std::min(px0, x), py0 = std::min(py0, y), px1 = std::max(px1, x), py1 = std::max(py1, y);
    if (sx1 < 0 || px1 < 0) {
        why = "nothing lit";
        return false;
    }
    const double scale_x = double(px1 + 1 - px0) / (sx1 + 1 - sx0), scale_y = double(py1 + 1 - py0) / (sy1 + 1 - sy0);
    if (scale_x < 1 || scale_y < 1) {
        why = "the picture is shown smaller than 640x480";
        return false;
    }
    for (int y = sy0; y <= sy1; ++y)
        for (int x = sx0; x <= sx1; ++x) {
            bool near_lit = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) near_lit = near_lit || testkit::pixel(snapshot, x + dx, y + dy) != 0;
            const int px = px0 + static_cast<int>((x - sx0 + 0.5) * scale_x);
            const int py = py0 + static_cast<int>((y - sy0 + 0.5) * scale_y);
            const bool on = testkit::pixel(snapshot, x, y) != 0;
            if ((on && !lit(px, py)) || (!near_lit && (shot.at(px, py) & 0xFF) > 0x40)) {
                why = "pixel " + std::to_string(x) + "," + std::to_string(y) + " at " + std::to_string(px) + "," +
                      std::to_string(py);
                return false;
            }
        }
    return true;
}

// The mode is named: kitty rendering in software on a loaded machine
// sometimes answers the automatic choice's questions later than it waits
// (the fake terminals test that choice).
TEST(RealTerminal, KittyShowsThePictureInKittyGraphics) {
    skip_without({"kitty", "xdotool", "import"});
    if (IsSkipped()) return;
    RealTerminal terminal;
    // Its own configuration and cache only; OpenGL rendered in software.
    terminal.start({"kitty", "--config", "NONE", "-o", "background=#000000", "-o", "font_size=10", "-o",
                    "initial_window_width=1000", "-o", "initial_window_height=800", "-o", "remember_window_size=no",
                    "-o", "window_padding_width=0", "--title", "vgalab-kitty"},
                   "kitty",
                   {{"LIBGL_ALWAYS_SOFTWARE", "1"},
                    {"KITTY_CACHE_DIRECTORY", terminal.dir().path()},
                    {"KITTY_CONFIG_DIRECTORY", terminal.dir().path()}});
    if (HasFatalFailure()) return;
    expect_shown(terminal, shows_scaled);
}

}  // namespace
