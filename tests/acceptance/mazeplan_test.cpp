// mazeplan run as a user would: the dialogue piped on standard input, the grid
// and the walk read back from the trace and the snapshots taken at the waits for input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "../../maze/tests/walktrace.h"
#include "testkit.h"

namespace {

using walktrace::Cell;

int count(const std::string& text, const std::string& piece) {
    int n = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) n++;
    return n;
}

// The trace from the title on: the grid and the walk, without the set-up.
std::vector<std::string> fromtitle(const std::vector<std::string>& trace) {
    const auto title = std::find(trace.begin(), trace.end(), "outtextxy 250 0 \"Mazewit\"");
    return {title, trace.end()};
}

// What a program writes on a terminal: `command` runs with its output on one.
std::string onterminal(const std::string& command) {
    return testkit::shell("script -qec \"" + command + "\" /dev/null < /dev/null");
}

bool anypixel(const std::vector<std::uint8_t>& image, int colour, int left, int top, int right, int bottom) {
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++)
            if (testkit::pixel(image, x, y) == colour) return true;
    return false;
}

}  // namespace

TEST(MazeplanRun, ManualWallOnTheFinishAskedAgainAfterAnInvalidOne) {
    // 2 x 2 (scale 224), one wall: row 0 is refused, then row 1 column 2, the finish.
    const auto run = testkit::run("mazeplan", {.input = "2\n2\n1\nn\n0\n1\n1\n2\n"});
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "\nNumber of column : 2\n\nNumber of row : 2\n\nNumber of wall : 1\n"
              "\nEnter wall by random (y/n) :n\n"
              "\nmake wall to row : 0\n             col : 1\n\n Invalid row or column"
              "\nmake wall to row : 1\n             col : 2\n");

    const auto trace = run.trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), "initgraph 0 \"..//GFX\"");
    const auto shown = fromtitle(trace);
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "bar 226 12 446 232"), shown.end()) << "the red wall";
    const auto w = walktrace::read(shown, 224, 2);
    EXPECT_EQ(w.turns, (std::vector<Cell>{{0, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 1}}));
    EXPECT_EQ(w.marker, walktrace::none);
    // No pause after the failure: straight to the key wait, the clear and the close.
    EXPECT_EQ(std::vector<std::string>(trace.end() - 4, trace.end()),
              (std::vector<std::string>{"outtextxy 100 400 \"Can't walk to finish\"", "getch -1", "cleardevice",
                                        "closegraph"}));

    // A snapshot at each of the eight answers' waits, with the dialogue on the
    // graphics screen, then one at the key wait.
    ASSERT_EQ(run.snapshot_count(), 9);
    const auto asked = run.snapshot(1), answered = run.snapshot(2);
    ASSERT_TRUE(asked && answered);
    EXPECT_TRUE(anypixel(*asked, 15, 0, 0, 639, 40)) << "the first question";
    EXPECT_NE(*asked, *answered) << "the first answer's echo";
    const auto snap = run.snapshot(9);
    ASSERT_TRUE(snap.has_value());
    EXPECT_EQ(testkit::pixel(*snap, 300, 100), 4) << "the wall on the finish";
    EXPECT_EQ(testkit::pixel(*snap, 0, 200), 15) << "the grid's left edge";
    EXPECT_FALSE(anypixel(*snap, 2, 0, 0, 639, 479)) << "no marker is left";
    EXPECT_TRUE(anypixel(*snap, 15, 100, 400, 259, 407)) << "the failure text";
}

TEST(MazeplanRun, NoWallsClimbsThenRunsRight) {
    // 3 x 4 (scale 112); with no walls no wall is asked for.
    const auto run = testkit::run("mazeplan", {.input = "3\n4\n0\nn\n"});
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find("make wall"), std::string::npos);
    const auto w = walktrace::read(fromtitle(run.trace()), 112, 2);
    EXPECT_EQ(w.turns, (std::vector<Cell>{{0, 2}, {0, 1}, {0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(w.pauses, std::vector<std::string>(5, "delay 100"));
    const auto trace = run.trace();
    EXPECT_EQ(std::vector<std::string>(trace.end() - 4, trace.end()),
              (std::vector<std::string>{"outtextxy 250 470 \"Successfull\"", "getch -1", "cleardevice", "closegraph"}));

    ASSERT_EQ(run.snapshot_count(), 5);  // four answers, then the key wait
    const auto snap = run.snapshot(5);
    ASSERT_TRUE(snap.has_value());
    EXPECT_EQ(testkit::pixel(*snap, 240, 20), 2) << "the marker stays on the finish";
    EXPECT_FALSE(anypixel(*snap, 2, 0, 0, 223, 479)) << "only one marker";
    EXPECT_TRUE(anypixel(*snap, 15, 250, 470, 337, 477)) << "the success text";
}

TEST(MazeplanRun, RandomWallsInsideTheGridAndTheSameForTheSameEpoch) {
    const std::string input = "4\n3\n6\ny\n";  // scale 149: the grid spans (0, 10) to (596, 457)
    const auto first = testkit::run("mazeplan", {.input = input, .env = {{"VGALAB_EPOCH", "1234567"}}});
    const auto again = testkit::run("mazeplan", {.input = input, .env = {{"VGALAB_EPOCH", "1234567"}}});
    const auto other = testkit::run("mazeplan", {.input = input, .env = {{"VGALAB_EPOCH", "7654321"}}});
    for (const auto* run : {&first, &again, &other}) {
        ASSERT_FALSE(run->timed_out);
        EXPECT_EQ(run->status, 0);
        EXPECT_EQ(count(run->out, "make wall"), 0);
    }
    // The screen opens before the dialogue, and the grid's scale is worked out
    // before the clear that wipes the dialogue off it.
    const auto head = first.trace();
    ASSERT_GE(head.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(head.begin(), head.begin() + 6),
              (std::vector<std::string>{"initgraph 0 \"..//GFX\"", "srand " + std::to_string(1234567 & 0xFFFF),
                                        "getmaxx", "getmaxy", "cleardevice", "outtextxy 250 0 \"Mazewit\""}));
    EXPECT_EQ(first.trace(), again.trace());
    EXPECT_NE(first.trace(), other.trace());

    // Every red bar lies on a cell's fill area inside the grid.
    const auto shown = fromtitle(first.trace());
    int walls = 0;
    for (std::size_t n = 1; n < shown.size(); n++) {
        if (shown[n - 1] != "setfillstyle 1 4") continue;
        int left = 0, top = 0, right = 0, bottom = 0;
        ASSERT_EQ(std::sscanf(shown[n].c_str(), "bar %d %d %d %d", &left, &top, &right, &bottom), 4);
        EXPECT_EQ((left - 2) % 149, 0);
        EXPECT_EQ((top - 12) % 149, 0);
        EXPECT_EQ(right - left, 145);
        EXPECT_EQ(bottom - top, 145);
        EXPECT_LE(right, 4 * 149 - 2);
        EXPECT_LE(bottom, 3 * 149 + 8);
        walls++;
    }
    EXPECT_GE(walls, 1);
    EXPECT_LE(walls, 6);
}

TEST(MazeplanRun, BadAnswersAreReportedAndAskedAgain) {
    const auto run = testkit::run(
        "mazeplan", {.input = "abc\n99999999999999999999\n4611686018427387904\n0\n200\n200\n3\n-2\n3\nx\n0\nY\n"});
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "\nNumber of column : abc\n\n Please enter a number"
              "\nNumber of column : 99999999999999999999\n\n Number out of range"
              "\nNumber of column : 4611686018427387904\n\n Number out of range"
              "\nNumber of column : 0\n\n Number must be at least 1"
              "\nNumber of column : 200\n\nNumber of row : 200\n\n Grid too large"
              "\nNumber of column : 3\n\nNumber of row : -2\n\n Number must be at least 1"
              "\nNumber of row : 3\n"
              "\nNumber of wall : x\n\n Please enter a number"
              "\nNumber of wall : 0\n"
              "\nEnter wall by random (y/n) :Y\n");
    const auto w = walktrace::read(fromtitle(run.trace()), 149, 2);
    EXPECT_EQ(w.turns.size(), 4u);
    EXPECT_EQ(w.texts.back(), "outtextxy 250 470 \"Successfull\"");
}

TEST(MazeplanRun, EndOfInputEndsTheDialogue) {
    for (const std::string input :
         {"", "4\n", "4\n3\n", "4\n3\n2\n", "4\n3\n2\nn\n", "4\n3\n2\nn\n1\n1\n2\n", "4\n3\n2\nn\n9\n9\n"}) {
        SCOPED_TRACE("input \"" + input + "\"");
        const auto run = testkit::run("mazeplan", {.input = input, .timeout_seconds = 10});
        ASSERT_FALSE(run.timed_out);
        EXPECT_EQ(run.status, 1);
        ASSERT_GE(run.out.size(), 13u);
        EXPECT_EQ(run.out.substr(run.out.size() - 13), "\nInput ended\n");
        const auto trace = run.trace();
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.front(), "initgraph 0 \"..//GFX\"") << "the dialogue runs on the graphics screen";
        EXPECT_EQ(trace.back(), "closegraph");
        EXPECT_EQ(std::find(trace.begin(), trace.end(), "cleardevice"), trace.end());
    }
}

TEST(MazeplanRun, WithoutGraphicsTheDialogueRunsThenStopsAtTheClear) {
    const auto run = testkit::run("mazeplan", {.input = "2\n2\n0\ny\n", .env = {{"VGALAB_DISPLAY", "none"}}});
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 255);
    EXPECT_NE(run.out.find("\nEnter wall by random (y/n) :y\n"), std::string::npos);
    EXPECT_NE(run.out.find("Graphics Error: Graphics not initialized (use 'initgraph')"), std::string::npos);
    EXPECT_FALSE(run.snapshot(1).has_value());
}

TEST(MazeplanRun, ClearsTheTextScreenBeforeTheDialogue) {
    if (!testkit::have_tool("script")) GTEST_SKIP() << "no script(1) to give the program a terminal";
    const std::string out = onterminal("printf '1\\n1\\n0\\nn\\n' | VGALAB_DISPLAY=headless VGALAB_CLOCK=virtual " +
                                       testkit::bin_dir() + "/mazeplan");
    const auto prompt = out.find("Number of column : ");
    ASSERT_NE(prompt, std::string::npos) << out;
    EXPECT_LT(out.find("\x1b[2J"), prompt);
}

TEST(MazeplanRun, TextAtTheRightEdgeShowsOnlyTheCharactersThatFit) {
    // 6 x 3 (scale 104): "Finish" goes to x = 628, where only its "F" fits.
    const auto run = testkit::run("mazeplan", {.input = "6\n3\n0\nn\n"});
    ASSERT_FALSE(run.timed_out);
    const auto trace = run.trace();
    ASSERT_NE(std::find(trace.begin(), trace.end(), "outtextxy 628 51 \"Finish\""), trace.end());
    const auto snap = run.snapshot(5);  // at the key wait, after the four answers' waits
    ASSERT_TRUE(snap.has_value());
    EXPECT_TRUE(anypixel(*snap, 15, 628, 51, 635, 58)) << "the F";
    EXPECT_FALSE(anypixel(*snap, 15, 636, 51, 638, 58)) << "nothing of the i";
}
