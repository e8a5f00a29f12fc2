// The terminal display inside tmux: the picture in half blocks, keys through
// the terminal, and the terminal given back as it was after a normal end and
// after Ctrl+C.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testkit.h"

namespace {

using namespace std::chrono_literals;
using testkit::eventually;
using testkit::palette;
using testkit::shell;

struct Cell {
    std::string text;
    std::int64_t fg = -1, bg = -1;  // 0xRRGGBB, or -1 for the default colour
};

// A pane captured with its colours (capture-pane -e), cell by cell.
std::vector<std::vector<Cell>> parse_screen(const std::string& capture) {
    std::vector<std::vector<Cell>> rows(1);
    std::int64_t fg = -1, bg = -1;
    for (std::size_t i = 0; i < capture.size();) {
        const unsigned char c = static_cast<unsigned char>(capture[i]);
        if (c == 0x1b && i + 1 < capture.size() && capture[i + 1] == '[') {
            const std::size_t end = capture.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
            if (end == std::string::npos) break;
            if (capture[end] == 'm') {
                std::vector<int> p;
                std::string params = capture.substr(i + 2, end - i - 2);
                std::size_t at = 0;
                do {
                    const std::size_t semi = params.find(';', at);
                    p.push_back(std::atoi(params.substr(at, semi - at).c_str()));
                    at = semi == std::string::npos ? semi : semi + 1;
                } while (at != std::string::npos);
                for (std::size_t k = 0; k < p.size(); ++k) {
                    if (p[k] == 0) fg = bg = -1;
                    else if (p[k] == 39) fg = -1;
                    else if (p[k] == 49) bg = -1;
                    else if ((p[k] == 38 || p[k] == 48) && k + 4 < p.size() && p[k + 1] == 2) {
                        (p[k] == 38 ? fg : bg) = std::int64_t{p[k + 2]} << 16 | p[k + 3] << 8 | p[k + 4];
                        k += 4;
                    }
                }
            }
            i = end + 1;
        } else if (c == '\n') {
            rows.emplace_back();
            ++i;
        } else {
            const std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            rows.back().push_back({capture.substr(i, length), fg, bg});
            i += length;
        }
    }
    return rows;
}

const std::string upper_half = "\xe2\x96\x80";

class TerminalTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
        m_dir = m_temp.path();
        // The shell notes the terminal's modes before and after; its trap keeps
        // it alive through Ctrl+C so that it can report the program's status.
        std::ofstream(m_dir + "/run.sh") << "trap : INT\n"
                                         << "echo BEFORE-MARK\n"
                                         << "stty -a > " << m_dir << "/stty-before\n"
                                         << "VGALAB_DISPLAY=terminal VGALAB_CLOCK=virtual VGALAB_TRACE=" << m_dir
                                         << "/trace "
                                         << "sh -c 'echo $$ > " << m_dir << "/pid; exec " << testkit::bin_dir()
                                         << "/keyecho'\n"
                                         << "echo STATUS=$?\n"
                                         << "stty -a > " << m_dir << "/stty-after\n"
                                         << "sleep 600\n";
        m_tmux.emplace("sh " + m_dir + "/run.sh", 100, 40);
    }

    std::string capture(bool colours) const { return m_tmux->capture(colours); }
    std::string pane(const char* format) const { return m_tmux->format(format); }
    void send(const std::string& keys) const { m_tmux->send(keys); }
    std::vector<std::string> getch_trace() const {
        std::vector<std::string> codes;
        for (const auto& line : testkit::split_lines(testkit::read_file(m_dir + "/trace")))
            if (line.rfind("getch ", 0) == 0) codes.push_back(line.substr(6));
        return codes;
    }

    // After the program: the text of before is back, the cursor shows and the
    // modes are those the shell had.
    void expect_terminal_restored(const std::string& status) {
        ASSERT_TRUE(eventually([this] { return access((m_dir + "/stty-after").c_str(), F_OK) == 0; }))
            << capture(false);
        const std::string text = capture(false);
        // The shell may name the signal that ended the program on a line between.
        const auto mark = text.find("BEFORE-MARK\n");
        ASSERT_NE(mark, std::string::npos) << text;
        EXPECT_NE(text.find("\nSTATUS=" + status + "\n", mark), std::string::npos) << text;
        EXPECT_EQ(pane("#{alternate_on}"), "0");
        EXPECT_EQ(pane("#{cursor_flag}"), "1");
        EXPECT_EQ(testkit::read_file(m_dir + "/stty-after"), testkit::read_file(m_dir + "/stty-before"));
    }

    testkit::TempDir m_temp{"vgalab-terminal"};
    std::string m_dir;
    std::optional<testkit::Tmux> m_tmux;
};

TEST_F(TerminalTest, ShowsThePictureTakesKeysAndGivesTheTerminalBack) {
    // 100x40 cells: the picture is 100x37 cells from row 1, two pixels a cell.
    std::vector<std::vector<Cell>> screen;
    ASSERT_TRUE(eventually([&] {
        screen = parse_screen(capture(true));
        return screen.size() > 30 && screen[5].size() == 100 && screen[5][99].bg == 0xFFFFFF;
    })) << capture(false);
    EXPECT_EQ(pane("#{alternate_on}"), "1");
    EXPECT_EQ(pane("#{cursor_flag}"), "0");
    for (int k = 0; k < 16; ++k) {
        const Cell& bar = screen[5][static_cast<std::size_t>(k * 100 / 16 + 3)];
        EXPECT_EQ(bar.bg, palette[k]) << "bar " << k;
    }
    // The one-pixel line at y = 300 is in the top half of picture row 23.
    for (std::size_t col = 0; col < 100; ++col) {
        const Cell& cell = screen[24][col];
        EXPECT_EQ(cell.text, upper_half) << col;
        EXPECT_EQ(cell.fg, 0xFFFFFF) << col;
        EXPECT_EQ(cell.bg, 0x000000) << col;
        EXPECT_EQ(screen[23][col].bg, 0x000000) << col;
    }

    send("a Up F1 Tab Enter q");
    send("4 2 Enter");
    send("Space");
    expect_terminal_restored("0");
    const std::vector<std::string> expected = {"97", "0", "72", "0", "59", "9", "13", "113", "32"};
    EXPECT_EQ(getch_trace(), expected);
}

TEST_F(TerminalTest, CtrlCGivesTheTerminalBack) {
    ASSERT_TRUE(eventually([this] { return pane("#{alternate_on}") == "1"; }));
    ASSERT_TRUE(eventually([this] { return testkit::read_file(m_dir + "/trace").find("delay") != std::string::npos; }));
    send("C-c");
    expect_terminal_restored("130");
}

// Any other signal that ends a program gives the terminal back before the
// program dies of it; SIGPIPE and SIGXFSZ only make a write fail, so the
// program goes on to its normal end.
class TerminalSignalTest : public TerminalTest, public ::testing::WithParamInterface<int> {};

TEST_P(TerminalSignalTest, GivesTheTerminalBack) {
    const int sig = GetParam();
    ASSERT_TRUE(eventually([this] { return pane("#{alternate_on}") == "1"; }));
    ASSERT_TRUE(eventually([this] { return testkit::read_file(m_dir + "/trace").find("delay") != std::string::npos; }));
    const pid_t pid = std::atoi(testkit::read_file(m_dir + "/pid").c_str());
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, sig), 0);
    if (sig == SIGPIPE || sig == SIGXFSZ) {
        send("q 4 2 Enter Space");
        expect_terminal_restored("0");
    } else {
        expect_terminal_restored(std::to_string(128 + sig));
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalSignalTest, ::testing::Values(SIGUSR1, SIGALRM, SIGPIPE, SIGXFSZ),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// Ctrl+Z hands the terminal back to the shell as it was; fg brings the
// picture and the keys back.
TEST_F(TerminalTest, CtrlZGivesTheTerminalBackUntilTheProgramContinues) {
    m_tmux.reset();
    // A shell with job control, so that the program can be stopped and resumed.
    std::ofstream(m_dir + "/run-z.sh") << "set -m\n"
                                       << "echo BEFORE-MARK\n"
                                       << "stty -a > " << m_dir << "/stty-before\n"
                                       << "VGALAB_DISPLAY=terminal VGALAB_CLOCK=virtual VGALAB_TRACE=" << m_dir
                                       << "/trace " << testkit::bin_dir() << "/keyecho\n"
                                       << "echo STOPPED\n"
                                       << "stty -a > " << m_dir << "/stty-stopped\n"
                                       << "read line\n"
                                       << "fg\n"
                                       << "echo STATUS=$?\n"
                                       << "stty -a > " << m_dir << "/stty-after\n"
                                       << "sleep 600\n";
    m_tmux.emplace("bash " + m_dir + "/run-z.sh", 100, 40);
    auto picture_shown = [this] {
        const auto screen = parse_screen(capture(true));
        return screen.size() > 30 && screen[5].size() == 100 && screen[5][99].bg == 0xFFFFFF;
    };
    ASSERT_TRUE(eventually(picture_shown)) << capture(false);
    ASSERT_TRUE(eventually([this] { return testkit::read_file(m_dir + "/trace").find("delay") != std::string::npos; }));

    send("C-z");
    ASSERT_TRUE(eventually([this] { return access((m_dir + "/stty-stopped").c_str(), F_OK) == 0; })) << capture(false);
    EXPECT_EQ(pane("#{alternate_on}"), "0");
    EXPECT_EQ(pane("#{cursor_flag}"), "1");
    EXPECT_NE(capture(false).find("BEFORE-MARK"), std::string::npos) << capture(false);

    send("Enter");  // the script's fg
    EXPECT_TRUE(eventually([this] { return pane("#{alternate_on}") == "1"; }));
    EXPECT_TRUE(eventually(picture_shown)) << "the picture is not drawn again";
    EXPECT_EQ(pane("#{cursor_flag}"), "0");
    send("q 4 2 Enter Space");
    ASSERT_TRUE(eventually([this] { return access((m_dir + "/stty-after").c_str(), F_OK) == 0; })) << capture(false);
    EXPECT_NE(capture(false).find("STATUS=0"), std::string::npos) << capture(false);
    EXPECT_EQ(pane("#{alternate_on}"), "0");
    EXPECT_EQ(pane("#{cursor_flag}"), "1");
    EXPECT_EQ(testkit::read_file(m_dir + "/stty-after"), testkit::read_file(m_dir + "/stty-before"));
}

}  // namespace
