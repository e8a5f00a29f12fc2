// colonysim as a user runs it: title screen, a 30-second colony, end screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "testkit.h"

namespace {

using Image = std::vector<std::uint8_t>;

// Both corners are inside the box, so a caller testing next to the white frame passes 1 to 638 and
// 1 to 478 to keep it out of the count.
int count_in(const Image& image, int left, int top, int right, int bottom, int color) {
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) n += testkit::pixel(image, x, y) == color;
    return n;
}

// The frame is the outermost pixel ring of the 640 x 480 screen. One pixel of another colour fails
// it, so text or creatures drawn over the edge show up here.
bool frame_is_white(const Image& image) {
    for (int x = 0; x < 640; ++x)
        if (testkit::pixel(image, x, 0) != 15 || testkit::pixel(image, x, 479) != 15) return false;
    for (int y = 0; y < 480; ++y)
        if (testkit::pixel(image, 0, y) != 15 || testkit::pixel(image, 639, y) != 15) return false;
    return true;
}

// A line of text drawn at (x, y) with `chars` characters leaves white glyph
// pixels inside its 8-pixel-high box.
bool has_text(const Image& image, int x, int y, int chars) {
    // The threshold grows with the text: 26 characters at (200, 50) cover x 200 to 407 and y 50 to
    // 57 and need at least 27 white pixels. The box must stay clear of the frame, whose white
    // would count too.
    return count_in(image, x, y, x + 8 * chars - 1, y + 7, 15) > chars;
}

TEST(ColonysimAcceptance, TitleScreenThenAColonyOfThirtySeconds) {
    // One space for each key wait, the title's and the end screen's; each comes back in the trace
    // as "getch 32".
    const testkit::Run run = testkit::run("colonysim", {.input = "  "});
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0) << run.err;

    const auto title = run.snapshot(1);
    ASSERT_TRUE(title.has_value()) << "no snapshot at the title screen's key";
    EXPECT_TRUE(frame_is_white(*title));
    struct Line {
        int x, y, chars;
    };
    const Line lines[] = {{200, 50, 26},  {150, 80, 38},  {150, 100, 37}, {150, 120, 30}, {150, 140, 30},
                          {150, 180, 34}, {150, 200, 36}, {150, 220, 38}, {150, 260, 42}, {150, 280, 41},
                          {150, 300, 30}, {150, 320, 30}, {150, 360, 34}};
    for (const Line& l : lines) EXPECT_TRUE(has_text(*title, l.x, l.y, l.chars)) << "title line at y " << l.y;
    // The text above, at y 140, ends at row 147 and the next starts at 180, so these rows hold
    // nothing but the frame at either side.
    EXPECT_EQ(count_in(*title, 1, 150, 638, 179, 15), 0) << "the empty line between the groups";
    // Colour 1 is the fill of the first bar drawn after the title key.
    EXPECT_EQ(count_in(*title, 1, 1, 638, 478, 1), 0) << "no creature before the key";

    const auto end = run.snapshot(2);
    ASSERT_TRUE(end.has_value()) << "no snapshot at the end screen's key";
    EXPECT_FALSE(run.snapshot(3).has_value()) << "the screen is closed before the program ends";
    EXPECT_TRUE(frame_is_white(*end));
    EXPECT_TRUE(has_text(*end, 10, 10, 26));
    EXPECT_TRUE(has_text(*end, 300, 10, 6));
    EXPECT_TRUE(has_text(*end, 400, 10, 6));
    EXPECT_TRUE(has_text(*end, 500, 10, 10));
    // The values' boxes lie between those of the labels: the label at 300 ends at x 347, this one
    // covers 350 to 381, and the next label starts at 400. A label therefore can't stand in for a
    // missing value.
    EXPECT_TRUE(has_text(*end, 350, 10, 4)) << "food";
    EXPECT_TRUE(has_text(*end, 450, 10, 2)) << "time";
    EXPECT_TRUE(has_text(*end, 580, 10, 1)) << "creature count";
    EXPECT_TRUE(has_text(*end, 200, 460, 32)) << "end message";
    int dots = 0;
    // Rows 30 to 455 leave out the status line above and the end message below. The colony's first
    // bar is 2 x 2, four pixels, so a total above 4 takes more than one such creature.
    for (int color = 1; color <= 7; ++color) dots += count_in(*end, 1, 30, 638, 455, color);
    EXPECT_GT(dots, 4) << "the survivors stay on the screen";

    const std::vector<std::string> trace = run.trace();
    // The slice below steps back three entries from the end, which is only valid on a trace at
    // least that long.
    ASSERT_GE(trace.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(trace.end() - 3, trace.end()),
              (std::vector<std::string>{"getch 32", "cleardevice", "closegraph"}));
    std::string last_time;
    for (const std::string& line : trace)
        if (line.rfind("outtextxy 450 10 ", 0) == 0) last_time = line;
    EXPECT_EQ(last_time, "outtextxy 450 10 \"30\"");
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "getch 32"), 2);
}

// The screen opens from the driver folder, the generator takes the low 16 bits
// of the calendar time, and the colony is only built once the title screen has
// had its key.
TEST(ColonysimAcceptance, OpensSeedsFromTheCalendarThenTitleThenColony) {
    // 74565 is above 65535, so the seed shows the cut to 16 bits: 0x12345 keeps 0x2345, which is
    // 9029.
    const testkit::Run run = testkit::run("colonysim", {.input = "  ", .env = {{"VGALAB_EPOCH", "74565"}}});
    ASSERT_FALSE(run.timed_out);
    const std::vector<std::string> trace = run.trace();
    ASSERT_GE(trace.size(), 22u);
    const std::vector<std::string> head(trace.begin(), trace.begin() + 3);
    EXPECT_EQ(head, (std::vector<std::string>{"initgraph 0 \"..//GFX\"", "srand 9029", "rectangle 0 0 639 479"}))
        << "74565 is 0x12345";
    // Entries 0 to 2 are the head and 3 to 15 leave room for the thirteen title lines, so the key
    // must be entry 16. An added or dropped drawing call on the title screen shifts this slice.
    const std::vector<std::string> after_title(trace.begin() + 16, trace.begin() + 22);
    EXPECT_EQ(after_title,
              (std::vector<std::string>{"getch 32", "cleardevice", "setfillstyle 1 1", "bar 320 240 321 241",
                                        "rectangle 0 0 639 479", "outtextxy 10 10 \"Simulate X life by VARNOSK\""}));
}

// The title key on a script at 3.5 s: the time on the title screen counts, so
// the status line's first time is 4; the run is the same every time.
TEST(ColonysimAcceptance, AScriptedTitleKeyStartsTheColonyAtItsTime) {
    testkit::TempDir temp("vgalab-keys");
    // The stream is a temporary, closed at the end of this statement, so the script is complete on
    // disk before the program starts. The first space ends the seconds; the second is the key.
    std::ofstream(temp.path("keys")) << "3.5  \n";
    const testkit::Options options{.input = "", .env = {{"VGALAB_KEYS", temp.path("keys")}}};
    const testkit::Run run = testkit::run("colonysim", options);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> trace = run.trace();
    const auto first_time = std::find_if(trace.begin(), trace.end(),
                                         [](const std::string& l) { return l.rfind("outtextxy 450 10 ", 0) == 0; });
    ASSERT_NE(first_time, trace.end());
    EXPECT_EQ(*first_time, "outtextxy 450 10 \"4\"");
    // The script holds a single key, so the end screen's wait has to finish without another space.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "getch 32"), 1);
    EXPECT_EQ(trace.back(), "closegraph");

    const testkit::Run again = testkit::run("colonysim", options);
    EXPECT_EQ(again.trace(), trace);
    // Two absent snapshots would compare equal, so the first run's must exist before the
    // comparison means anything.
    ASSERT_TRUE(run.snapshot(2).has_value());
    EXPECT_EQ(again.snapshot(2), run.snapshot(2));
}

TEST(ColonysimAcceptance, ClosedInputDoesNotHoldTheProgram) {
    const testkit::Run run = testkit::run("colonysim", {.input = ""});
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> trace = run.trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "closegraph");
}

TEST(ColonysimAcceptance, NoGraphicsScreenIsReported) {
    const testkit::Run run = testkit::run("colonysim", {.input = " ", .env = {{"VGALAB_DISPLAY", "none"}}});
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 255);
    EXPECT_NE(run.out.find("Graphics Error: Graphics not initialized (use 'initgraph')"), std::string::npos) << run.out;
}

}  // namespace
