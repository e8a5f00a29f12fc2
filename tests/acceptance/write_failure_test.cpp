// Output that cannot be written: a full disk, the file size limit, a pipe
// whose reader has gone. Each is said once on standard error, what was written
// stays readable, and the run ends with a failure status instead of dying or
// passing for a success.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "testkit.h"

namespace {

// `command` run by sh in a fresh folder, the programs' folder on PATH, with
// the virtual clock and the headless display.
struct ShellRun {
    testkit::TempDir dir{"vgalab-write"};
    testkit::Run run;

    explicit ShellRun(const std::string& command) {
        run = testkit::sh("cd '" + dir.path() + "' && export PATH='" + testkit::bin_dir() +
                          "':$PATH VGALAB_CLOCK=virtual VGALAB_DISPLAY=headless ASAN_OPTIONS=detect_leaks=0 && "
                          "unset VGALAB_TRACE VGALAB_SNAPSHOT VGALAB_RECORD && " +
                          command);
    }
    std::string path(const std::string& name) const { return dir.path(name); }
};

struct StdoutCase {
    const char* program;
    const char* input;
};

class UnwritableStdout : public ::testing::TestWithParam<StdoutCase> {};

TEST_P(UnwritableStdout, IsSaidOnceAndEndsWithAFailureStatus) {
    const ShellRun shell(std::string("printf '") + GetParam().input + "' | " + GetParam().program + " >/dev/full");
    EXPECT_EQ(shell.run.err, "vgalab: cannot write standard output: No space left on device\n");
    EXPECT_EQ(shell.run.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Programs, UnwritableStdout,
                         ::testing::Values(StdoutCase{"pointdist", ""}, StdoutCase{"sortbench", "data\\nout\\n"}),
                         [](const auto& info) { return std::string(info.param.program); });

TEST(SortbenchWrite, FileSizeLimitIsReportedNotFatal) {
    const ShellRun shell("ulimit -f 10 && printf 'big\\nout\\n' | sortbench >/dev/null");
    EXPECT_EQ(shell.run.err, "sortbench: cannot write big: File too large\n");
    EXPECT_EQ(shell.run.status, 1);
}

TEST(SortbenchWrite, PipeWhoseReaderLeftIsReportedNotFatal) {
    // The reader takes one byte and goes; the next writes find no reader.
    const ShellRun shell(
        "mkfifo fifo && { head -c 1 fifo >/dev/null & } && "
        "printf 'fifo\\nout\\n' | sortbench >/dev/null; status=$?; wait; exit $status");
    EXPECT_EQ(shell.run.err, "sortbench: cannot write fifo: Broken pipe\n");
    EXPECT_EQ(shell.run.status, 1);
}

// The recording runs into the file size limit: said once, the program runs to
// its end, the file is cut back to whole frames and decodes.
TEST(RecordingWrite, SizeLimitLeavesAGifThatDecodes) {
    const ShellRun shell("ulimit -f 20 && VGALAB_RECORD=c.gif colonysim </dev/null >/dev/null");
    EXPECT_EQ(shell.run.err, "vgalab: recording c.gif failed: File too large\n");
    EXPECT_EQ(shell.run.status, 1);
    struct stat st {};
    ASSERT_EQ(stat(shell.path("c.gif").c_str(), &st), 0);
    EXPECT_LE(st.st_size, 20 * 1024);
    const auto frames = testkit::read_gif(shell.path("c.gif"));
    EXPECT_GE(frames.size(), 2u) << "the recording does not decode";
}

TEST(TraceWrite, SizeLimitIsSaidOnceAndEndsWithAFailureStatus) {
    const ShellRun shell("ulimit -f 1 && VGALAB_TRACE=t colonysim </dev/null >/dev/null");
    EXPECT_EQ(shell.run.err, "vgalab: cannot write trace t: File too large\n");
    EXPECT_EQ(shell.run.status, 1);
}

// Runs sharing one trace file interleave whole lines.
TEST(TraceWrite, ConcurrentRunsAppendWholeLines) {
    constexpr int runs = 20;
    const ShellRun single("VGALAB_TRACE=one colonysim </dev/null >/dev/null");
    ASSERT_EQ(single.run.status, 0) << single.run.err;
    const auto one = testkit::split_lines(testkit::read_file(single.path("one")));
    ASSERT_GT(one.size(), 1000u);

    const ShellRun shell("for i in $(seq " + std::to_string(runs) +
                         "); do VGALAB_TRACE=shared colonysim </dev/null >/dev/null & done; wait");
    ASSERT_EQ(shell.run.status, 0) << shell.run.err;
    const auto lines = testkit::split_lines(testkit::read_file(shell.path("shared")));
    EXPECT_EQ(lines.size(), runs * one.size());
    // Every line one of the calls a run makes, whole.
    static const std::regex call(R"([a-z]+( -?[0-9]+)*( "([^"\\]|\\.)*")?)");
    int torn = 0;
    for (const auto& line : lines) torn += !std::regex_match(line, call);
    EXPECT_EQ(torn, 0);
    std::vector<std::string> sorted_one = one, sorted_all = lines;
    std::sort(sorted_one.begin(), sorted_one.end());
    std::sort(sorted_all.begin(), sorted_all.end());
    std::vector<std::string> expected;
    for (const auto& line : sorted_one) expected.insert(expected.end(), runs, line);
    EXPECT_TRUE(sorted_all == expected) << "the shared trace is not twenty runs' lines";
}

}  // namespace
