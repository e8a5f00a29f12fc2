#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "testkit.h"

namespace {

// Runs the program with the answers piped on standard input.
testkit::Run piped(const std::string& input) {
    testkit::Options options;
    options.input = input;
    return testkit::run("pointdist", options);
}

TEST(Pointdist, PrintsTheDistanceAndWaitsForAKey) {
    struct Case {
        std::string input, getch;
    };
    const Case cases[] = {
        {"x", "getch 120"}, {"", "getch -1"},  // end of input: the wait ends at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const testkit::Run run = piped(c.input);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "\n\ndistance 2 point = 5.656854\n");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.trace(), std::vector<std::string>{c.getch});
    }
}

// pointdist on a real terminal (tmux, an interactive shell with job control):
// the screen is cleared and the cursor homed, the key is taken unechoed, and
// the terminal's modes are given back, also after Ctrl+C and across Ctrl+Z.
class PointdistTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        // dash, because it leaves the terminal's modes alone when a job stops:
        // what the terminal shows then is what the program left.
        if (!testkit::have_tool("tmux") || !testkit::have_tool("dash")) {
            GTEST_SKIP() << "tmux or dash is not installed";
        }
        m_temp.emplace("vgalab-pointdist");
        m_dir = m_temp->path();
        m_tmux.emplace("env -u ENV PS1='$ ' dash -i", 80, 24);
        m_tty = m_tmux->format("#{pane_tty}");
        // The program is typed at the prompt on its own, so that it is the job
        // Ctrl+Z stops.
        type("stty -a > " + m_dir + "/stty-before; echo BEFORE-MARK");
        ASSERT_TRUE(testkit::eventually([this] { return screen().find("\nBEFORE-MARK") != std::string::npos; }));
        type("VGALAB_CLOCK=virtual VGALAB_TRACE=" + m_dir + "/trace " + testkit::bin_dir() + "/pointdist");
    }

    void TearDown() override {
        m_tmux.reset();
        m_temp.reset();
    }

    std::string screen() const { return m_tmux->capture(); }
    void send(const std::string& keys) const { m_tmux->send(keys); }
    void type(const std::string& line) const {
        send("-l '" + line + "'");
        send("Enter");
    }
    std::string modes() const { return testkit::shell("stty -a -F " + m_tty); }
    bool unechoed() const { return modes().find("-echo ") != std::string::npos; }
    bool at_prompt() const { return m_tmux->format("#{pane_current_command}") == "dash"; }

    // Waits until the program sits in getch with the terminal unechoed.
    void await_getch() const {
        ASSERT_TRUE(testkit::eventually([this] { return screen().find("5.656854") != std::string::npos; })) << screen();
        ASSERT_TRUE(testkit::eventually([this] { return unechoed(); })) << screen();
    }

    // After the program: its status, the modes the shell had, and the prompt
    // at the start of its line (an echoed key would stand before it).
    void expect_terminal_restored(const std::string& status) const {
        ASSERT_TRUE(testkit::eventually([this] { return at_prompt(); })) << screen();
        type("echo STATUS=$?; stty -a > " + m_dir + "/modes && mv " + m_dir + "/modes " + m_dir + "/stty-after");
        ASSERT_TRUE(testkit::eventually([this] { return access((m_dir + "/stty-after").c_str(), F_OK) == 0; }))
            << screen();
        EXPECT_EQ(testkit::read_file(m_dir + "/stty-after"), testkit::read_file(m_dir + "/stty-before"));
        EXPECT_NE(screen().find("\n$ echo STATUS=$?;"), std::string::npos) << screen();
        EXPECT_NE(screen().find("\nSTATUS=" + status + "\n"), std::string::npos) << screen();
    }

    std::vector<std::string> trace() const { return testkit::split_lines(testkit::read_file(m_dir + "/trace")); }

    std::optional<testkit::TempDir> m_temp;
    std::optional<testkit::Tmux> m_tmux;
    std::string m_dir, m_tty;
};

TEST_F(PointdistTerminal, ClearsTheScreenAndTakesOneKeyUnechoed) {
    struct Case {
        std::string key, getch;
    };
    const Case cases[] = {{"q", "getch 113"}, {"F5", "getch 0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TearDown();
        SetUp();
        await_getch();
        send(c.key);
        expect_terminal_restored("0");
        // Nothing above the two empty lines: the shell's lines are gone.
        const std::string top = "\n\ndistance 2 point = 5.656854\n$ echo STATUS";
        EXPECT_EQ(screen().substr(0, top.size()), top);
        EXPECT_EQ(trace(), std::vector<std::string>{c.getch});
    }
}

TEST_F(PointdistTerminal, CtrlCInGetchGivesTheTerminalBack) {
    await_getch();
    send("C-c");
    expect_terminal_restored("130");
    EXPECT_EQ(trace(), std::vector<std::string>{});
}

TEST_F(PointdistTerminal, CtrlZGivesTheTerminalBackAndFgTakesTheKeyUnechoed) {
    await_getch();
    send("C-z");
    ASSERT_TRUE(testkit::eventually([this] { return screen().find("Stopped") != std::string::npos; })) << screen();
    EXPECT_TRUE(testkit::eventually([this] { return modes() == testkit::read_file(m_dir + "/stty-before"); }))
        << modes();
    type("fg");
    EXPECT_TRUE(testkit::eventually([this] { return unechoed(); }, std::chrono::seconds(3))) << screen();
    send("q");
    expect_terminal_restored("0");
    EXPECT_EQ(trace(), std::vector<std::string>{"getch 113"});
}

}  // namespace
