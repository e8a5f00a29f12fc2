// The window display under a real X server (Xvfb in CI): the window shows the
// surface, its keys reach getch and console input, and closing it ends the run.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <utility>

#include "testkit.h"
#include "x_server.h"

#if defined(VGALAB_TESTKIT_XCB)
#include <xcb/xcb.h>
#endif

namespace {

using namespace std::chrono_literals;
using testkit::eventually;

// Every X tool is given a limit: one that waits for an event that never comes
// (xdotool's --sync) must not hold the suite up.
std::string shell(const std::string& command) { return testkit::shell_line("timeout 10 " + command); }
bool have(const char* tool) { return testkit::have_tool(tool); }

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "DISPLAY is not set: no X server to open a window on";
        for (const char* tool : {"xdotool", "import"})
            if (!have(tool)) GTEST_SKIP() << tool << " is not installed";
        m_x.emplace();
        ASSERT_TRUE(m_x->held()) << m_x->why();
        m_temp.emplace("vgalab-window");
        m_dir = m_temp->path();
        // The window is found by its name: the one of the test before must
        // have gone, or it could be taken for this one.
        ASSERT_TRUE(window_gone()) << "a keyecho window is still there";
    }

    // Starts keyecho on the window display and waits for its window and for
    // its first key wait.
    void start() {
        m_run = std::async(std::launch::async, [this] {
            return testkit::run("keyecho", {.input = "",
                                            .env = {{"VGALAB_DISPLAY", "window"},
                                                    {"VGALAB_SNAPSHOT", m_dir + "/snap"},
                                                    {"VGALAB_TRACE", m_dir + "/trace"}},
                                            .timeout_seconds = 30});
        });
        const bool found = eventually([this] {
            m_window = shell("xdotool search --name '^keyecho$' | head -n 1");
            return !m_window.empty() || m_run.wait_for(0s) == std::future_status::ready;
        });
        if (m_window.empty()) {
            const testkit::Run run = m_run.get();
            // Only a build without the window display skips; a window that
            // fails to open is a failure, with the reason.
            if (run.err.find("built without SDL2") != std::string::npos)
                GTEST_SKIP() << "built without the window display";
            FAIL() << "no window appeared (found " << found << "); status " << run.status << "\n" << run.err;
        }
        ASSERT_TRUE(eventually([this] { return snapshot(1).has_value(); })) << "keyecho never waited for a key";
    }

    std::optional<std::vector<std::uint8_t>> snapshot(int n) const {
        return testkit::read_png_indices(m_dir + "/snap-" + std::to_string(n) + ".png");
    }

    // The window's pixels as the X server has them, as palette indices.
    std::optional<std::vector<std::uint8_t>> window_pixels() const {
        const std::string path = m_dir + "/window.png";
        shell("import -window " + m_window + " png:" + path);
        return testkit::read_png_indices(path);
    }

    bool window_shows(const std::vector<std::uint8_t>& picture) const {
        return eventually([&] { return window_pixels() == picture; });
    }

    void keys(const std::string& arguments) const {
        // Focus can be refused while the server is busy: asked again until given.
        EXPECT_TRUE(eventually([this] {
            return testkit::sh("timeout 2 xdotool windowfocus --sync " + m_window).status == 0;
        })) << "the window never took the focus";
        shell("xdotool key --delay 40 " + arguments);
    }

    testkit::Run finished() {
        EXPECT_EQ(m_run.wait_for(15s), std::future_status::ready) << "the program did not end";
        return m_run.get();
    }

    bool window_gone() const {
        return eventually([this] { return shell("xdotool search --name '^keyecho$'").empty(); }, 5s);
    }

    // First made, last gone: the program and every tool run inside the hold.
    std::optional<testkit::XServerHold> m_x;
    std::optional<testkit::TempDir> m_temp;
    std::string m_dir;
    std::string m_window;
    std::future<testkit::Run> m_run;
};

TEST_F(WindowTest, ShowsTheSurfaceAndTakesItsKeys) {
    start();
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_TRUE(window_shows(*snapshot(1))) << "the window does not show the surface";

    keys("a Up F1 Tab Return q");
    keys("4 2 Return");  // console input while the graphics screen is open
    // Every wait for a key or a line takes a snapshot: eight keys, the line
    // wait, then the tenth is the one after console input.
    ASSERT_TRUE(eventually([this] { return snapshot(10).has_value(); }));
    EXPECT_TRUE(window_shows(*snapshot(10))) << "the echo of console input is not on the window";
    EXPECT_NE(*snapshot(10), *snapshot(9));
    keys("space");

    const testkit::Run run = finished();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("got 42"), std::string::npos) << run.out;
    std::vector<std::string> getch;
    for (const auto& line : testkit::split_lines(testkit::read_file(m_dir + "/trace")))
        if (line.rfind("getch ", 0) == 0) getch.push_back(line);
    const std::vector<std::string> expected = {"getch 97", "getch 0",  "getch 72",  "getch 0", "getch 59",
                                               "getch 9",  "getch 13", "getch 113", "getch 32"};
    EXPECT_EQ(getch, expected);
    EXPECT_TRUE(window_gone());
}

TEST_F(WindowTest, ClosingTheWindowEndsTheProgram) {
    start();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(have("xclose") || access((testkit::bin_dir() + "/xclose").c_str(), X_OK) == 0);
    shell(testkit::bin_dir() + "/xclose " + m_window);
    const testkit::Run run = finished();
    EXPECT_EQ(run.status, 130) << run.err;
    EXPECT_TRUE(window_gone());
}

TEST_F(WindowTest, CtrlCInTheStartingTerminalEndsTheProgram) {
    start();
    if (IsSkipped() || HasFatalFailure()) return;
    // The window can be found before its owner's pid is set on it.
    int pid = 0;
    ASSERT_TRUE(eventually([&] { return (pid = std::atoi(shell("xdotool getwindowpid " + m_window).c_str())) > 0; }));
    ::kill(pid, SIGINT);
    const testkit::Run run = finished();
    EXPECT_EQ(run.status, 130) << run.err;
    EXPECT_TRUE(window_gone());
}

// The automatic choice takes a window only when one really opens: a server
// that answers but cannot make the window leaves the choice to the next
// display (headless here, as the program's streams are pipes).
TEST_F(WindowTest, AutomaticChoiceMovesOnWhenTheWindowCannotOpen) {
    const testkit::Run run = testkit::run(
        "rosette", {.input = "x", .env = {{"VGALAB_DISPLAY", "auto"}, {"SDL_VIDEO_X11_WINDOW_VISUALID", "0x7777"}}});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(run.snapshot(1).has_value());
}

#if defined(VGALAB_TESTKIT_XCB)
// A text property of the root window, set or read by a client of its own that
// leaves at once, as the tools a test drives do.
class RootText {
public:
    explicit RootText(std::string name) : m_name(std::move(name)) {}
    ~RootText() {
        with_client([this](xcb_connection_t* c, xcb_window_t root) {
            if (xcb_atom_t a = atom(c, true)) xcb_delete_property(c, root, a);
        });
    }
    RootText(const RootText&) = delete;
    RootText& operator=(const RootText&) = delete;

    bool set(const std::string& value) const {
        return with_client([&](xcb_connection_t* c, xcb_window_t root) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom(c, false), XCB_ATOM_STRING, 8,
                                static_cast<std::uint32_t>(value.size()), value.data());
        });
    }

    // Empty when the server has no such property (or no such name any more).
    std::string get() const {
        std::string value;
        with_client([&](xcb_connection_t* c, xcb_window_t root) {
            const xcb_atom_t a = atom(c, true);
            if (!a) return;
            xcb_get_property_reply_t* reply =
                xcb_get_property_reply(c, xcb_get_property(c, 0, root, a, XCB_ATOM_STRING, 0, 64), nullptr);
            if (reply && reply->type == XCB_ATOM_STRING)
                value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                             static_cast<std::size_t>(xcb_get_property_value_length(reply)));
            std::free(reply);
        });
        return value;
    }

private:
    xcb_atom_t atom(xcb_connection_t* c, bool only_if_exists) const {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, only_if_exists, static_cast<std::uint16_t>(m_name.size()), m_name.c_str()), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return a;
    }

    // Connects, does `work`, waits for the server to have done it, leaves.
    template <typename Work>
    static bool with_client(Work work) {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        bool done = false;
        if (xcb_connection_has_error(c) == 0) {
            work(c, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root);
            xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
            done = reply != nullptr;
            std::free(reply);
        }
        xcb_disconnect(c);
        return done;
    }

    std::string m_name;
};
#endif

// While a test holds the X server, its tools come and go without the server
// resetting itself each time the last of them leaves: during such a reset a
// program that connected was dropped and found no display server.
TEST(XServerHold, KeepsTheServerAsItWasWhileClientsComeAndGo) {
#if defined(VGALAB_TESTKIT_XCB)
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "DISPLAY is not set: no X server to hold";
    const testkit::XServerHold hold;
    ASSERT_TRUE(hold.held()) << hold.why();
    const RootText text("VGALAB_HOLD_TEST_" + std::to_string(::getpid()));
    ASSERT_TRUE(text.set("kept"));
    for (int client = 0; client < 3; ++client) EXPECT_EQ(text.get(), "kept") << "client " << client;
#else
    GTEST_SKIP() << "built without libxcb";
#endif
}

// The same when SDL2 itself cannot be loaded (a broken copy found first): a
// window asked for by name says why and initgraph fails; the automatic choice
// moves on.
TEST(WindowLibrary, AWindowWithoutALoadableSdlFallsBackAsWithoutAServer) {
    const testkit::TempDir libs("vgalab-broken-sdl");
    std::FILE* broken = std::fopen(libs.path("libSDL2-2.0.so.0").c_str(), "w");  // empty: not a library
    ASSERT_NE(broken, nullptr);
    std::fclose(broken);
    const char* inherited = std::getenv("LD_LIBRARY_PATH");
    const std::string path = libs.path() + (inherited ? std::string(":") + inherited : "");
    const testkit::Run chosen = testkit::run(
        "rosette", {.input = "x", .env = {{"VGALAB_DISPLAY", "window"}, {"LD_LIBRARY_PATH", path}, {"DISPLAY", ":0"}}});
    EXPECT_EQ(chosen.status, 255);
    EXPECT_NE(chosen.err.find("vgalab: cannot open a window: SDL2 cannot be loaded ("), std::string::npos)
        << chosen.err;
    const testkit::Run automatic = testkit::run(
        "rosette", {.input = "x", .env = {{"VGALAB_DISPLAY", "auto"}, {"LD_LIBRARY_PATH", path}, {"DISPLAY", ":0"}}});
    EXPECT_EQ(automatic.status, 0) << automatic.err;
    EXPECT_EQ(automatic.err, "");
    EXPECT_TRUE(automatic.snapshot(1).has_value());
}

// Start-up pays only for what every run needs: the window's library is loaded
// when a window is asked for, never at start.
TEST(WindowLibrary, NoProgramLoadsItAtStart) {
    for (const std::string& program :
         testkit::split_lines(testkit::read_file(std::string(VGALAB_SOURCE_DIR) + "/programs.txt"))) {
        if (program.empty() || program[0] == '#') continue;
        SCOPED_TRACE(program);
        // The dynamic loader lists what it loads for a program and stops (as ldd does).
        const testkit::Run run =
            testkit::spawn({testkit::bin_dir() + "/" + program}, {{"LD_TRACE_LOADED_OBJECTS", "1"}}, ".");
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find("libc.so"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("SDL"), std::string::npos) << run.out;
    }
}

}  // namespace
