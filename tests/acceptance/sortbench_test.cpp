#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "testkit.h"

namespace {

// Runs the program with the answers piped on standard input.
testkit::Run piped(const std::string& input) {
    testkit::Options options;
    options.input = input;
    return testkit::run("sortbench", options);
}

// Lines are matched as patterns, so literal text is escaped.
std::string literal(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// A report line; the figure depends on the clock, so only its form is checked.
std::string timing(const std::string& sort) {
    return literal("The time needs to sort 29000 numbers in " + sort + " is : ") +
           R"((0|[0-9]+(\.[0-9]+)?(e[-+][0-9]+)?))" + literal(" second(s)");
}

// The console dialogue, line by line, for the names typed (as echoed back).
std::vector<std::string> dialogue(const std::string& data, const std::string& out) {
    return {
        literal("Enter a file name to store data :" + data),
        "",
        literal("Generating file...waits"),
        "",
        literal("Sorting with Quicksort... waits"),
        timing("Quciksort"),
        "",
        literal("Enter an output file for Quicksort : " + out),
        "",
        literal("Sorting with Insertion Sort... waits"),
        timing("Insertion"),
        "",
        literal("Sort an already sorted array again with Quicksort..."),
        timing("Quicksort"),
        literal("Sort an already sorted array again with Insertion sort..."),
        timing("Insertion sort"),
    };
}

void expect_lines(const std::string& out, const std::vector<std::string>& expected) {
    const std::vector<std::string> lines = testkit::split_lines(out);
    ASSERT_EQ(lines.size(), expected.size()) << out;
    for (std::size_t i = 0; i < lines.size(); i++) {
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(expected[i]))) << "line " << i + 1 << ": " << lines[i];
    }
}

std::vector<int> numbers(const std::string& path) {
    std::vector<int> values;
    for (const std::string& line : testkit::split_lines(testkit::read_file(path))) {
        // Plain decimal digits: no sign, no leading zero, no spaces.
        const bool plain = !line.empty() && line.size() <= 5 &&
                           std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                           (line == "0" || line[0] != '0');
        if (!plain) {
            ADD_FAILURE() << "line " << values.size() + 1 << ": \"" << line << "\"";
            return values;
        }
        values.push_back(std::stoi(line));
    }
    return values;
}

TEST(Sortbench, WritesSortsAndReportsAllFourTimings) {
    const testkit::Run run = piped("data\nout\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    expect_lines(run.out, dialogue("data", "out"));
    EXPECT_EQ(run.out.back(), '\n');

    const std::vector<int> data = numbers(run.path("data"));
    ASSERT_EQ(data.size(), 29000u);
    EXPECT_EQ(data[0], 346);
    EXPECT_EQ(data[1], 130);
    std::vector<int> sorted = data;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(numbers(run.path("out")), sorted);
}

TEST(Sortbench, SameNameTwiceLeavesTheSortedNumbersInTheFile) {
    const testkit::Run run = piped("data\ndata\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    expect_lines(run.out, dialogue("data", "data"));
    const std::vector<int> data = numbers(run.path("data"));
    EXPECT_EQ(data.size(), 29000u);
    EXPECT_TRUE(std::is_sorted(data.begin(), data.end()));
}

TEST(Sortbench, LongNamesAreCutToSevenCharacters) {
    const testkit::Run run = piped("datafile1\nabcdefg\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    expect_lines(run.out, dialogue("datafile1", "abcdefg"));
    // "e1", the rest of the first word, is not taken as the second name.
    EXPECT_FALSE(std::filesystem::exists(run.path("datafile1")));
    EXPECT_FALSE(std::filesystem::exists(run.path("e1")));
    EXPECT_EQ(numbers(run.path("datafil")).size(), 29000u);
    EXPECT_EQ(numbers(run.path("abcdefg")).size(), 29000u);
}

// What the system says when this process tries to create the file: /sys
// refuses new files even to root, which makes it a permission case that holds
// whoever runs the tests.
std::string refusal(const char* path) {
    std::FILE* file = std::fopen(path, "w");
    if (file != nullptr) {
        std::fclose(file);
        std::remove(path);
        return "(" + std::string(path) + " could be created)";
    }
    return std::strerror(errno);
}

TEST(Sortbench, FaultsStopWithAMessageAndStatus1) {
    const std::string denied = refusal("/sys/x");
    struct Case {
        std::string input, err;
        std::string data, out;  // names as echoed in the dialogue
        std::size_t lines;      // dialogue lines shown before the program stops
    };
    const Case cases[] = {
        {"nodir/d\nout\n", "sortbench: cannot write nodir/d: No such file or directory\n", "nodir/d", "", 4},
        {".\nout\n", "sortbench: cannot write .: Is a directory\n", ".", "", 4},
        {"/sys/x\nout\n", "sortbench: cannot write /sys/x: " + denied + "\n", "/sys/x", "", 4},
        {"data\nnodir/o\n", "sortbench: cannot write nodir/o: No such file or directory\n", "data", "nodir/o", 8},
        {"data\n.\n", "sortbench: cannot write .: Is a directory\n", "data", ".", 8},
        {"data\n/sys/x\n", "sortbench: cannot write /sys/x: " + denied + "\n", "data", "/sys/x", 8},
        {"", "sortbench: no file name given\n", "", "", 1},
        {"data\n", "sortbench: no file name given\n", "data", "", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const testkit::Run run = piped(c.input);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        std::vector<std::string> expected = dialogue(c.data, c.out);
        expected.resize(c.lines);
        expect_lines(run.out, expected);
    }
}

// On a terminal the names are read with the terminal held unechoed and key
// by key: the platform edits the line (backspace) and echoes it.
TEST(Sortbench, NamesTypedOnATerminalAreEditedAndEchoedByTheProgram) {
    if (!testkit::have_tool("tmux")) GTEST_SKIP() << "tmux is not installed";
    const testkit::TerminalRun run("sortbench");
    ASSERT_TRUE(run.shows("Enter a file name to store data :")) << run.tmux().history();
    EXPECT_TRUE(run.held());
    run.tmux().send("-l datx");
    run.tmux().send("BSpace");
    run.tmux().send("-l a");
    run.tmux().send("Enter");
    ASSERT_TRUE(run.shows("Enter an output file for Quicksort :")) << run.tmux().history();
    run.tmux().send("-l out");
    run.tmux().send("Enter");
    EXPECT_EQ(run.status(std::chrono::seconds(60)), 0) << run.tmux().history();
    const std::string screen = run.tmux().history();
    EXPECT_NE(screen.find("Enter a file name to store data :data\n\nGenerating file...waits"), std::string::npos)
        << screen;
    EXPECT_NE(screen.find("Enter an output file for Quicksort : out\n\nSorting with Insertion Sort"), std::string::npos)
        << screen;
    EXPECT_EQ(testkit::split_lines(testkit::read_file(run.path("out"))).size(), 29000u);
    EXPECT_EQ(run.modes_after(), run.modes_before());
}

// Stopped by Ctrl+Z while it waits for a name, sortbench gives the shell the
// terminal as it found it; after fg it holds it again and reads the name.
TEST(Sortbench, CtrlZAtAPromptGivesTheTerminalBackUntilFg) {
    if (!testkit::have_tool("tmux") || !testkit::have_tool("bash")) GTEST_SKIP() << "tmux or bash is not installed";
    const testkit::TerminalRun run("sortbench", "", 80, 24, true);
    ASSERT_TRUE(run.shows("Enter a file name to store data :")) << run.tmux().history();
    ASSERT_TRUE(run.held());
    run.tmux().send("C-z");
    const auto stopped = run.modes_stopped();
    ASSERT_TRUE(stopped.has_value()) << run.tmux().history();
    EXPECT_EQ(*stopped, run.modes_before());
    run.tmux().send("Enter");  // the shell's read, then fg
    EXPECT_TRUE(run.held()) << run.tmux().history();
    run.tmux().send("-l data");
    run.tmux().send("Enter");
    ASSERT_TRUE(run.shows("Enter an output file for Quicksort :")) << run.tmux().history();
    run.tmux().send("-l out");
    run.tmux().send("Enter");
    EXPECT_EQ(run.status(std::chrono::seconds(60)), 0) << run.tmux().history();
    EXPECT_EQ(testkit::split_lines(testkit::read_file(run.path("out"))).size(), 29000u);
    EXPECT_EQ(run.modes_after(), run.modes_before());
}

}  // namespace
