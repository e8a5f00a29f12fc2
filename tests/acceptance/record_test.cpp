// VGALAB_RECORD: a run under the virtual clock gives a GIF whose frames are the
// pictures the program showed, with delays on the program's clock.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <csignal>
#include <cstring>

#include <string>
#include <vector>

#include "testkit.h"

namespace {

int red_squares(const std::vector<std::uint8_t>& picture) {
    int n = 0;
    for (int i = 0; i < 4; ++i) n += testkit::pixel(picture, i * 80 + 20, 420) == 12;
    return n;
}

TEST(Record, GifHoldsTheRunOnTheProgramClock) {
    const testkit::Run run = testkit::run("keyecho", {.input = "q42\n", .env = {{"VGALAB_RECORD", "run.gif"}}});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto frames = testkit::read_gif(run.path("run.gif"));
    ASSERT_GE(frames.size(), 5u);

    // The black of the opening stood no time: it is merged into the first drawing.
    EXPECT_EQ(red_squares(frames.front().picture), 1);
    EXPECT_EQ(frames.front().delay_cs, 20);
    const auto last = run.snapshot(3);  // the screen at the last key wait (after a key and a line), as it closed
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(frames.back().picture, *last);

    // The squares come 200 ms apart on the program's clock, one per frame.
    int seen = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const int squares = red_squares(frames[i].picture);
        EXPECT_GE(squares, seen) << i;
        for (int c = 0; c < 16; ++c) EXPECT_EQ(testkit::pixel(frames[i].picture, c * 40 + 20, 100), c) << i;
        if (squares != seen && squares < 4) {
            EXPECT_EQ(frames[i].delay_cs, 20) << "frame " << i;
        }
        seen = squares;
    }
    EXPECT_EQ(seen, 4);
}

// A run ended by a signal (any whose default action ends the program) leaves
// a recording that still decodes, with the pictures up to then.
class RecordSignal : public ::testing::TestWithParam<int> {};

TEST_P(RecordSignal, RunEndedByASignalLeavesAGifThatDecodes) {
    testkit::TempDir temp("vgalab-record");
    const std::string dir = temp.path();
    // keyecho draws four squares 200 ms apart, then waits for a key on a pipe
    // that stays open: the signal comes at that wait (its snapshot is there),
    // when three frames are written and the fourth picture is pending.
    const testkit::Run run =
        testkit::sh("cd " + dir +
                    " && unset VGALAB_TRACE; export ASAN_OPTIONS=detect_leaks=0; mkfifo keys; "
                    "VGALAB_CLOCK=real VGALAB_DISPLAY=headless VGALAB_SNAPSHOT=" +
                    dir + "/snap VGALAB_RECORD=" + dir + "/run.gif " + testkit::bin_dir() +
                    "/keyecho <>keys & pid=$!; "
                    "n=0; until [ -e snap-1.png ] || [ $n -ge 400 ]; do sleep 0.05; n=$((n + 1)); done; "
                    "kill -s " +
                    sigabbrev_np(GetParam()) + " $pid; wait $pid; echo $?");
    EXPECT_EQ(run.out, std::to_string(128 + GetParam()) + "\n");  // ended by the signal
    const auto frames = testkit::read_gif(dir + "/run.gif");
    ASSERT_EQ(frames.size(), 3u) << "the recording does not decode, or lost its whole frames";
    EXPECT_EQ(red_squares(frames.back().picture), 3);
    EXPECT_EQ(testkit::pixel(frames.back().picture, 15 * 40 + 20, 100), 15);
}

INSTANTIATE_TEST_SUITE_P(Signals, RecordSignal, ::testing::Values(SIGTERM, SIGUSR1, SIGALRM),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// Every recording plays as the program ran: no frame but the last stands
// under 4 cs (a picture shown for less is merged into the next), and the last
// holds at least 2 s before the loop starts over.
TEST(Record, NoFrameButTheLastIsUnderFourCentisecondsAndTheLastHoldsTwoSeconds) {
    struct Case {
        const char* program;
        bool clears_at_the_end;  // cleardevice after the last key, before closegraph
    };
    const Case cases[] = {
        {"rosette", false}, {"pixelprobe", false}, {"mazedemo", false}, {"colonysim", true}, {"keyecho", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const testkit::Run run = testkit::run(c.program, {.input = "q1\n", .env = {{"VGALAB_RECORD", "run.gif"}}});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const auto frames = testkit::read_gif(run.path("run.gif"));
        ASSERT_FALSE(frames.empty());
        for (std::size_t i = 0; i + 1 < frames.size(); ++i) EXPECT_GE(frames[i].delay_cs, 4) << "frame " << i;
        EXPECT_GE(frames.back().delay_cs, 200);
        // The end picture is the screen as the program left it.
        const auto last = run.snapshot(run.snapshot_count());
        ASSERT_TRUE(last.has_value());
        EXPECT_EQ(frames.back().picture, c.clears_at_the_end ? std::vector<std::uint8_t>(640 * 480, 0) : *last);
    }
}

TEST(Record, ANameOtherThanGifIsToldThatTheRecordingIsAGif) {
    const testkit::Run run = testkit::run("rosette", {.input = "x", .env = {{"VGALAB_RECORD", "run.png"}}});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "vgalab: the recording run.png is a GIF (its name does not end in .gif)\n");
    EXPECT_FALSE(testkit::read_gif(run.path("run.png")).empty());
}

}  // namespace
