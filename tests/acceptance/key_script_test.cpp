// VGALAB_KEYS: a program run on a key script, as a user would start it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "testkit.h"

namespace {

using Image = std::vector<std::uint8_t>;

// The white pixels of text row `row` (16 pixels high): how many, and how many
// pixel rows they span from the first to the last.
struct Band {
    int pixels = 0, height = 0;
};
Band text_row(const Image& image, int row) {
    Band b;
    int top = -1, bottom = -1;
    for (int y = row * 16; y < row * 16 + 16; y++)
        for (int x = 0; x < 640; x++)
            if (testkit::pixel(image, x, y) == 15) {
                b.pixels++;
                if (top < 0) top = y;
                bottom = y;
            }
    b.height = top < 0 ? 0 : bottom - top + 1;
    return b;
}

// mazeplan's dialogue typed from the README's script: the recording shows
// each answer appear as it is typed, in console text of 8x16 cells.
TEST(KeyScriptRun, MazeplanDialogueIsSeenBeingTyped) {
    const std::string keys = std::string(VGALAB_SOURCE_DIR) + "/docs/mazeplan.keys";
    const testkit::Options options{
        .env = {{"VGALAB_KEYS", keys}, {"VGALAB_RECORD", "run.gif"}, {"VGALAB_EPOCH", "1000000003"}}};
    const testkit::Run run = testkit::run("mazeplan", options);
    ASSERT_FALSE(run.timed_out);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "\nNumber of column : 10\n\nNumber of row : 8\n\nNumber of wall : 18\n\nEnter wall by random (y/n) :y\n");

    // The first answer's row (text row 1) before, while and after "10" is typed.
    const auto frames = testkit::read_gif(run.path("run.gif"));
    std::vector<int> shown;
    for (const auto& frame : frames) {
        if (text_row(frame.picture, 0).pixels > 0) break;  // the dialogue is over: the title and the grid
        const Band b = text_row(frame.picture, 1);
        if (b.pixels == 0) continue;
        if (shown.empty() || shown.back() != b.pixels) shown.push_back(b.pixels);
        EXPECT_GT(b.height, 8) << "console text is 16 pixels a row";
        EXPECT_LE(b.height, 16);
    }
    ASSERT_GE(shown.size(), 3u) << "the prompt, then \"1\", then \"10\"";
    EXPECT_LT(shown[0], shown[1]);
    EXPECT_LT(shown[1], shown[2]);

    // A snapshot at each line wait; the fourth shows the whole dialogue up to the last answer.
    const auto before_mode = run.snapshot(4);
    ASSERT_TRUE(before_mode.has_value());
    for (int row : {1, 3, 5, 7}) EXPECT_GT(text_row(*before_mode, row).pixels, 0) << "text row " << row;
    for (int row : {0, 2, 4, 6, 8}) EXPECT_EQ(text_row(*before_mode, row).pixels, 0) << "text row " << row;

    // The same run again is the same, byte for byte.
    const testkit::Run again = testkit::run("mazeplan", options);
    EXPECT_EQ(again.out, run.out);
    EXPECT_EQ(again.trace(), run.trace());
    EXPECT_EQ(testkit::read_file(again.path("run.gif")), testkit::read_file(run.path("run.gif")));
}

// A script that cannot be used stops the program before it starts.
TEST(KeyScriptRun, AMalformedOrMissingScriptIsRefusedAtStart) {
    testkit::TempDir temp("vgalab-keys");
    std::ofstream(temp.path("bad")) << "0.5 x\n\n1 <Up>\n2,5 y\n";
    struct Case {
        std::string path, message;
    };
    const Case cases[] = {
        {temp.path("bad"),
         "vgalab: VGALAB_KEYS=" + temp.path("bad") + ": line 4: expected SECONDS KEYS, as in \"1.5 y\"\n"},
        {temp.path("missing"), "vgalab: VGALAB_KEYS=" + temp.path("missing") + ": No such file or directory\n"},
    };
    for (const Case& c : cases) {
        const testkit::Run run = testkit::run("ringclock", {.input = "x", .env = {{"VGALAB_KEYS", c.path}}});
        ASSERT_FALSE(run.timed_out);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.trace().empty());
    }
}

}  // namespace
