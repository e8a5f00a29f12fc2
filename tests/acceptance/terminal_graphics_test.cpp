// The terminal display in kitty graphics and sixel, run on a pseudo-terminal
// whose other end plays a terminal: it answers the program's questions as
// kitty, as a sixel terminal or not at all, and decodes what the program
// draws, which must be the program's own snapshot pixel for pixel.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "terminal_screen.h"
#include "testkit.h"

namespace {

using namespace std::chrono_literals;
using testkit::eventually;

enum class Answers { kitty, sixel, silent };

struct FakeTerminal {
    Answers answers = Answers::sixel;
    int cols = 200, rows = 60;
    int cell_width = 10, cell_height = 20;
    bool pixels_in_window_size = false;  // else only the size reports tell them
};

// The size a pseudo-terminal reports for `terminal`: in cells, and in pixels
// only where that terminal tells them so.
winsize window_size(const FakeTerminal& terminal) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(terminal.cols);
    size.ws_row = static_cast<unsigned short>(terminal.rows);
    if (terminal.pixels_in_window_size) {
        size.ws_xpixel = static_cast<unsigned short>(terminal.cols * terminal.cell_width);
        size.ws_ypixel = static_cast<unsigned short>(terminal.rows * terminal.cell_height);
    }
    return size;
}

// A program on a pseudo-terminal. The other end answers the queries it
// recognises as `terminal` would and keeps everything the program wrote.
class PtyProgram {
public:
    PtyProgram(const std::vector<std::string>& command, std::map<std::string, std::string> env,
               const FakeTerminal& terminal, const std::string& typed_first = "")
        : m_terminal(terminal) {
        char pattern[4096];
        const char* base = std::getenv("TMPDIR");
        std::snprintf(pattern, sizeof pattern, "%s/vgalab-pty-XXXXXX", base && *base ? base : "/tmp");
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        m_dir = pattern;

        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("VGALAB_", 0) == 0 || entry.rfind("TMUX", 0) == 0 || entry.rfind("STY=", 0) == 0 ||
                entry.rfind("TERM=", 0) == 0)
                continue;
            environment.push_back(entry);
        }
        env.emplace("TERM", "xterm-256color");
        env.emplace("VGALAB_DISPLAY", "terminal");
        env.emplace("VGALAB_CLOCK", "virtual");
        env.emplace("VGALAB_TRACE", path("trace"));
        env.emplace("VGALAB_SNAPSHOT", path("snap"));
        env.emplace("ASAN_OPTIONS", "detect_leaks=0");
        for (const auto& [key, value] : env) environment.push_back(key + "=" + value);
        std::vector<char*> argv, envp;
        for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (auto& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);

        winsize size = window_size(terminal);
        int slave = -1;
        if (openpty(&m_master, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
        // The modes the terminal has before the program can change them.
        tcgetattr(slave, &m_modes_at_start);
        m_pid = fork();
        if (m_pid < 0) throw std::runtime_error("fork failed");
        if (m_pid == 0) {
            close(m_master);
            if (login_tty(slave) != 0 || chdir(m_dir.c_str()) != 0) _exit(126);
            // As a shell starts a job at its prompt, whatever the tests were
            // started from (a background job ignores Ctrl+C).
            signal(SIGINT, SIG_DFL);
            signal(SIGQUIT, SIG_DFL);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        // Kept open here too, so that the program's end is no hangup that
        // could drop what it wrote last.
        m_slave = slave;
        if (!typed_first.empty()) type(typed_first);
        m_reader = std::thread([this] { read_loop(); });
    }

    ~PtyProgram() {
        if (m_pid > 0 && m_status < 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        m_stop = true;
        m_reader.join();
        close(m_master);
        close(m_slave);
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    std::string path(const std::string& name) const { return m_dir + "/" + name; }
    pid_t pid() const { return m_pid; }
    int master() const { return m_master; }
    const termios& modes_at_start() const { return m_modes_at_start; }

    // The terminal takes a new size (in cells, with or without pixels); the
    // program hears of it as from a window resized.
    void resize(const FakeTerminal& terminal) {
        winsize size = window_size(terminal);
        ioctl(m_master, TIOCSWINSZ, &size);
    }

    void type(const std::string& keys) const {
        if (::write(m_master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
            ADD_FAILURE() << "cannot type";
    }

    std::string output() const {
        std::lock_guard lock(m_mutex);
        return m_output;
    }
    // What arrived since the last call.
    std::string take_new_output() {
        std::lock_guard lock(m_mutex);
        std::string fresh = m_output.substr(m_taken);
        m_taken = m_output.size();
        return fresh;
    }

    // The exit status (128 + signal), or -1 when it has not ended within `limit`.
    int wait_exit(std::chrono::seconds limit = 60s) {
        eventually(
            [this] {
                int status = 0;
                if (waitpid(m_pid, &status, WNOHANG) == m_pid)
                    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return m_status >= 0;
            },
            limit);
        return m_status;
    }

    std::vector<std::string> getch_codes() const {
        std::vector<std::string> codes;
        for (const auto& line : testkit::split_lines(testkit::read_file(path("trace"))))
            if (line.rfind("getch ", 0) == 0) codes.push_back(line.substr(6));
        return codes;
    }

private:
    void read_loop() {
        std::string unanswered;
        while (!m_stop) {
            pollfd fd{m_master, POLLIN, 0};
            if (::poll(&fd, 1, 20) <= 0) continue;
            char buf[65536];
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0) continue;
            {
                std::lock_guard lock(m_mutex);
                m_output.append(buf, static_cast<std::size_t>(n));
            }
            unanswered.append(buf, static_cast<std::size_t>(n));
            answer(unanswered);
        }
    }

    // Answers the queries in `bytes` in order, as the terminal being played
    // would; keeps a query cut short for the next read.
    void answer(std::string& bytes) {
        std::size_t i = 0;
        std::string reply;
        const bool images = m_terminal.answers != Answers::silent;
        while (i < bytes.size()) {
            const std::size_t esc = bytes.find('\x1b', i);
            if (esc == std::string::npos) {
                i = bytes.size();
                break;
            }
            i = esc;
            const std::string rest = bytes.substr(i, 64);
            if (rest.size() < 2) break;
            if (rest[1] == '_') {
                const auto end = bytes.find("\x1b\\", i);
                if (end == std::string::npos) break;
                const std::string command = bytes.substr(i, end - i);
                if (command.find("a=q") != std::string::npos && m_terminal.answers == Answers::kitty)
                    reply += "\x1b_Gi=31;OK\x1b\\";
                i = end + 2;
                continue;
            }
            if (rest[1] == '[') {
                std::size_t j = i + 2;
                while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7e)) ++j;
                if (j >= bytes.size()) break;
                const std::string query = bytes.substr(i, j + 1 - i);
                const int width = m_terminal.cols * m_terminal.cell_width;
                const int height = m_terminal.rows * m_terminal.cell_height;
                if (images && query == "\x1b[14t")
                    reply += "\x1b[4;" + std::to_string(height) + ";" + std::to_string(width) + "t";
                else if (images && query == "\x1b[16t")
                    reply += "\x1b[6;" + std::to_string(m_terminal.cell_height) + ";" +
                             std::to_string(m_terminal.cell_width) + "t";
                else if (query == "\x1b[?2;1;0S" && m_terminal.answers == Answers::sixel)
                    reply += "\x1b[?2;0;4096;4096S";
                else if (query == "\x1b[c" && m_terminal.answers == Answers::kitty) reply += "\x1b[?62;22c";
                else if (query == "\x1b[c" && m_terminal.answers == Answers::sixel) reply += "\x1b[?63;1;4;22c";
                i = j + 1;
                continue;
            }
            if (rest[1] == 'P') {  // sixel images: skip whole
                const auto end = bytes.find("\x1b\\", i);
                if (end == std::string::npos) break;
                i = end + 2;
                continue;
            }
            i += 2;
        }
        bytes.erase(0, i);
        if (!reply.empty()) type(reply);
    }

    FakeTerminal m_terminal;
    std::string m_dir;
    pid_t m_pid = -1;
    int m_master = -1, m_slave = -1;
    int m_status = -1;
    termios m_modes_at_start{};
    std::thread m_reader;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::string m_output;
    std::size_t m_taken = 0;
};

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string program(const std::string& name) { return testkit::bin_dir() + "/" + name; }

// The sixel picture in `screen` from (left, top) equals `snapshot` enlarged by
// `scale`, each colour within one level.
bool sixel_shows(const testkit::TerminalScreen& screen, const std::vector<std::uint8_t>& snapshot, int scale, int left,
                 int top, std::string* why = nullptr) {
    for (int y = 0; y < 480 * scale; ++y)
        for (int x = 0; x < 640 * scale; ++x) {
            const std::uint32_t want = testkit::palette[testkit::pixel(snapshot, x / scale, y / scale)];
            const std::uint32_t got = screen.pixel(left + x, top + y);
            for (int shift : {16, 8, 0}) {
                const int d = static_cast<int>((want >> shift) & 0xFF) - static_cast<int>((got >> shift) & 0xFF);
                if (d > 1 || d < -1) {
                    if (why) *why = "pixel " + std::to_string(x) + "," + std::to_string(y);
                    return false;
                }
            }
        }
    return true;
}

bool kitty_shows(const testkit::TerminalScreen& screen, const std::vector<std::uint8_t>& snapshot) {
    return screen.kitty() && screen.kitty()->indices == snapshot;
}

struct ProgramCase {
    const char* program;
    std::vector<std::string> at_waits;  // what to type at each wait for input (a key, a line), in turn
    std::map<std::string, std::string> env;
};

const std::vector<ProgramCase>& program_cases() {
    static const std::vector<ProgramCase> cases = {
        {"rosette", {" "}, {}},
        {"pixelprobe", {" "}, {}},
        {"mazedemo", {" "}, {}},
        {"colonysim", {" ", " "}, {}},
        {"mazeplan", {"10\r", "8\r", "18\r", "y\r", " "}, {{"VGALAB_EPOCH", "1000000003"}}},
    };
    return cases;
}

struct ModeCase {
    const char* name;
    const char* setting;
    FakeTerminal terminal;
    int scale, left, top;  // where the sixel picture must be, in pixels
};

// kitty with the cell size in the window size; sixel with the size reports
// only: 200x60 cells of 10x20 have 2000x1180 pixels above the last row, so the
// picture is doubled and centred at cell (36, 5).
const ModeCase mode_cases[] = {
    {"kitty", "kitty", {Answers::kitty, 120, 40, 9, 18, true}, 0, 0, 0},
    {"sixel", "sixel", {Answers::sixel, 200, 60, 10, 20, false}, 2, 360, 100},
    {"sixel_silent", "sixel", {Answers::silent, 100, 40, 10, 20, false}, 1, 0, 0},
};

class EveryProgramPixelExact : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(EveryProgramPixelExact, DecodedOutputEqualsEachSnapshot) {
    const ProgramCase& p = program_cases()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    const ModeCase& mode = mode_cases[std::get<1>(GetParam())];
    auto env = p.env;
    env["VGALAB_TERMINAL"] = mode.setting;
    PtyProgram run({program(p.program)}, env, mode.terminal);
    testkit::TerminalScreen screen(mode.terminal.cols, mode.terminal.rows, mode.terminal.cell_width,
                                   mode.terminal.cell_height);
    const bool kitty = std::string(mode.setting) == "kitty";
    for (std::size_t wait = 0; wait < p.at_waits.size(); ++wait) {
        const std::string snap = run.path("snap-" + std::to_string(wait + 1) + ".png");
        std::optional<std::vector<std::uint8_t>> snapshot;
        std::string why;
        const bool shown = eventually(
            [&] {
                screen.feed(run.take_new_output());
                if (!snapshot) snapshot = testkit::read_png_indices(snap);
                if (!snapshot) return false;
                return kitty ? kitty_shows(screen, *snapshot)
                             : sixel_shows(screen, *snapshot, mode.scale, mode.left, mode.top, &why);
            },
            30s);
        ASSERT_TRUE(snapshot) << "no snapshot " << wait + 1;
        ASSERT_TRUE(shown) << "wait " << wait + 1 << ": the terminal does not show the snapshot " << why;
        EXPECT_FALSE(screen.malformed());
        run.type(p.at_waits[wait]);
    }
    EXPECT_EQ(run.wait_exit(), 0);
    // The terminal is given back: the image gone, the screen and modes of before.
    EXPECT_TRUE(eventually([&] { return ends_with(run.output(), "\x1b[?1049l"); }));
    screen.feed(run.take_new_output());
    EXPECT_EQ(kitty ? screen.sixel_images() : screen.kitty_images(), 0);
    if (kitty) {
        EXPECT_FALSE(screen.kitty());
    }
    termios after{};
    tcgetattr(run.master(), &after);
    EXPECT_EQ(after.c_lflag, run.modes_at_start().c_lflag);
    EXPECT_EQ(after.c_iflag, run.modes_at_start().c_iflag);
}

INSTANTIATE_TEST_SUITE_P(Programs, EveryProgramPixelExact,
                         ::testing::Combine(::testing::Range(0, 5), ::testing::Range(0, 3)), [](const auto& info) {
                             return std::string(
                                        program_cases()[static_cast<std::size_t>(std::get<0>(info.param))].program) +
                                    "_" + mode_cases[std::get<1>(info.param)].name;
                         });

// Which mode auto picks, seen in what the program draws; the key typed before
// the program started is still its first key, and no answer becomes a key.
TEST(TerminalModeDetection, AutoPicksWhatTheTerminalAnswers) {
    struct Case {
        const char* name;
        Answers answers;
        const char* setting;
        bool in_tmux;
        const char* expected;  // kitty, sixel or blocks
    };
    const Case cases[] = {
        {"kitty", Answers::kitty, "auto", false, "kitty"},
        {"sixel", Answers::sixel, "auto", false, "sixel"},
        {"silent", Answers::silent, "auto", false, "blocks"},
        {"unset", Answers::sixel, "", false, "sixel"},
        {"sixel in tmux", Answers::sixel, "auto", true, "blocks"},
        {"forced in tmux", Answers::sixel, "sixel", true, "sixel"},
        {"forced blocks", Answers::kitty, "blocks", false, "blocks"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> env;
        if (*c.setting) env["VGALAB_TERMINAL"] = c.setting;
        if (c.in_tmux) env["TMUX"] = "/tmp/tmux-0/default,1,0";
        FakeTerminal terminal;
        terminal.answers = c.answers;
        terminal.pixels_in_window_size = true;
        PtyProgram run({program("keyecho")}, env, terminal, "a");
        testkit::TerminalScreen screen(terminal.cols, terminal.rows, terminal.cell_width, terminal.cell_height);
        std::string out;
        ASSERT_TRUE(eventually([&] {
            const std::string fresh = run.take_new_output();
            out += fresh;
            screen.feed(fresh);
            // keyecho's last red square is drawn, and its first getch is traced.
            return screen.kitty_images() + screen.sixel_images() > 0 || out.find("\xe2\x96\x80") != std::string::npos;
        })) << out.size();
        ASSERT_TRUE(eventually([&] { return !run.getch_codes().empty(); }));
        const std::string seen = screen.kitty_images() > 0 ? "kitty" : screen.sixel_images() > 0 ? "sixel" : "blocks";
        EXPECT_EQ(seen, c.expected);
        EXPECT_FALSE(screen.malformed());
        run.type("q");
        run.type("42\r");
        run.type(" ");
        EXPECT_EQ(run.wait_exit(), 0);
        const std::vector<std::string> expected = {"97", "113", "32"};
        EXPECT_EQ(run.getch_codes(), expected);
    }
}

// Ctrl+Z gives the shell its terminal (and kitty's image goes); fg brings the
// picture back. The program runs under a shell with job control, as at a prompt.
TEST(TerminalModeStops, CtrlZGivesTheTerminalBackAndFgThePicture) {
    for (const char* mode : {"kitty", "sixel"}) {
        SCOPED_TRACE(mode);
        const bool kitty = std::string(mode) == "kitty";
        FakeTerminal terminal;
        terminal.answers = kitty ? Answers::kitty : Answers::sixel;
        terminal.pixels_in_window_size = true;
        // The script lives in the run's own folder: written once the folder exists.
        PtyProgram run({"/bin/bash", "-c",
                        "set -m; " + program("keyecho") + "; echo STOPPED; read line; fg; echo STATUS=$?; read line"},
                       {{"VGALAB_TERMINAL", mode}}, terminal);
        testkit::TerminalScreen screen(terminal.cols, terminal.rows, terminal.cell_width, terminal.cell_height);
        auto images = [&] {
            screen.feed(run.take_new_output());
            return kitty ? screen.kitty_images() : screen.sixel_images();
        };
        ASSERT_TRUE(eventually([&] { return images() > 0; }));
        ASSERT_TRUE(
            eventually([&] { return testkit::read_file(run.path("trace")).find("delay") != std::string::npos; }));
        const std::size_t before_stop = run.output().size();

        run.type("\x1a");  // Ctrl+Z
        ASSERT_TRUE(eventually([&] { return run.output().find("STOPPED", before_stop) != std::string::npos; }));
        const std::string stopped = run.output().substr(before_stop);
        EXPECT_NE(stopped.find("\x1b[?1049l"), std::string::npos);
        EXPECT_NE(stopped.find("\x1b[?25h"), std::string::npos);
        if (kitty) {
            EXPECT_NE(stopped.find("\x1b_Ga=d"), std::string::npos);
        }
        termios modes{};
        tcgetattr(run.master(), &modes);
        EXPECT_TRUE(modes.c_lflag & ICANON);
        EXPECT_TRUE(modes.c_lflag & ECHO);

        const int shown = images();  // nothing is drawn while it is stopped
        run.type("\r");              // the shell's fg
        EXPECT_TRUE(eventually([&] { return images() > shown; })) << "the picture is not drawn again";
        tcgetattr(run.master(), &modes);
        EXPECT_FALSE(modes.c_lflag & ICANON);
        // The picture as at the first key wait (200x60 cells of 10x20: sixel
        // doubled from (360, 100)).
        EXPECT_TRUE(eventually([&] {
            images();
            const auto snapshot = testkit::read_png_indices(run.path("snap-1.png"));
            return snapshot && (kitty ? kitty_shows(screen, *snapshot) : sixel_shows(screen, *snapshot, 2, 360, 100));
        }));
        run.type("q42\r ");
        ASSERT_TRUE(eventually([&] { return run.output().find("STATUS=0") != std::string::npos; }))
            << run.output().substr(before_stop);
        tcgetattr(run.master(), &modes);
        EXPECT_TRUE(modes.c_lflag & ICANON);
        EXPECT_TRUE(modes.c_lflag & ECHO);
        run.type("\r");
        EXPECT_EQ(run.wait_exit(), 0);
    }
}

// A resize draws the picture anew for the new size: kitty over other cells,
// sixel at another scale and place.
TEST(TerminalModeResize, ThePictureFollowsTheTerminalsSize) {
    for (const char* mode : {"kitty", "sixel"}) {
        SCOPED_TRACE(mode);
        const bool kitty = std::string(mode) == "kitty";
        FakeTerminal before{kitty ? Answers::kitty : Answers::sixel, 200, 60, 10, 20, true};
        PtyProgram run({program("keyecho")}, {{"VGALAB_TERMINAL", mode}}, before);
        std::optional<std::vector<std::uint8_t>> snapshot;
        ASSERT_TRUE(
            eventually([&] { return (snapshot = testkit::read_png_indices(run.path("snap-1.png"))).has_value(); }));
        testkit::TerminalScreen large(200, 60, 10, 20);
        ASSERT_TRUE(eventually([&] {
            large.feed(run.take_new_output());
            return kitty ? kitty_shows(large, *snapshot) : sixel_shows(large, *snapshot, 2, 360, 100);
        }));
        // 100x40 cells of 10x20: 1000x780 pixels above the last row, the
        // sixel picture once from (180, 140); kitty over 99x37 cells (990x740),
        // from row 1.
        const FakeTerminal after{before.answers, 100, 40, 10, 20, true};
        run.resize(after);
        testkit::TerminalScreen small(100, 40, 10, 20);
        std::string why;
        EXPECT_TRUE(eventually([&] {
            small.feed(run.take_new_output());
            if (kitty)
                return kitty_shows(small, *snapshot) && small.kitty()->cols == 99 && small.kitty()->rows == 37 &&
                       small.kitty()->col == 0 && small.kitty()->row == 1;
            return small.clears() > 0 && sixel_shows(small, *snapshot, 1, 180, 140, &why);
        })) << why;
        EXPECT_FALSE(small.malformed());
        run.type("q42\r ");
        EXPECT_EQ(run.wait_exit(), 0);
    }
}

TEST(TerminalModeStops, CtrlCGivesTheTerminalBack) {
    for (const char* mode : {"kitty", "sixel"}) {
        SCOPED_TRACE(mode);
        FakeTerminal terminal;
        terminal.answers = std::string(mode) == "kitty" ? Answers::kitty : Answers::sixel;
        PtyProgram run({program("keyecho")}, {{"VGALAB_TERMINAL", mode}}, terminal);
        testkit::TerminalScreen screen(terminal.cols, terminal.rows, terminal.cell_width, terminal.cell_height);
        ASSERT_TRUE(eventually([&] {
            screen.feed(run.take_new_output());
            return screen.kitty_images() + screen.sixel_images() > 0;
        }));
        run.type("\x03");
        EXPECT_EQ(run.wait_exit(), 128 + SIGINT);
        EXPECT_TRUE(eventually([&] { return ends_with(run.output(), "\x1b[?1049l"); }));
        screen.feed(run.take_new_output());
        EXPECT_FALSE(screen.kitty());
        termios after{};
        tcgetattr(run.master(), &after);
        EXPECT_EQ(after.c_lflag, run.modes_at_start().c_lflag);
        EXPECT_EQ(after.c_iflag, run.modes_at_start().c_iflag);
    }
}

}  // namespace
