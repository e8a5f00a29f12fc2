#include "graphics.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console.h"
#include "picture/font8x16.h"
#include "testing.h"

namespace {

namespace testing = vgalab::testing;

void open(const char* directory = "c:\\gfx\\drv") {
    int driver = dos::DETECT;
    int mode = 0;
    dos::initgraph(&driver, &mode, directory);
    ASSERT_EQ(driver, dos::VGA);
    ASSERT_EQ(mode, dos::VGAHI);
}

// The 8x16 console text cell (col, row) shows `text` from there on, glyphs in 15 on 0.
bool shows(int col, int row, const std::string& text) {
    const vgalab::Surface& s = testing::surface();
    for (std::size_t i = 0; i < text.size(); i++) {
        const auto& glyph = vgalab::font8x16_glyph(static_cast<unsigned char>(text[i]));
        for (int r = 0; r < 16; r++)
            for (int b = 0; b < 8; b++) {
                int want = (glyph[static_cast<std::size_t>(r)] & (0x80u >> b)) ? 15 : 0;
                if (s.get_pixel((col + static_cast<int>(i)) * 8 + b, row * 16 + r) != want) return false;
            }
    }
    return true;
}

TEST(Graphics, InitgraphOpensABlackScreenWithTheStartingState) {
    testing::reset();
    testing::surface().put_pixel(10, 10, 4);
    open();
    EXPECT_EQ(dos::getmaxx(), 639);
    EXPECT_EQ(dos::getmaxy(), 479);
    EXPECT_EQ(dos::getpixel(10, 10), 0);
    EXPECT_EQ(dos::getcolor(), 15);
    dos::bar(0, 0, 3, 3);
    EXPECT_EQ(dos::getpixel(3, 3), 15);

    // Opening again starts over, whatever the program had set.
    dos::setcolor(4);
    dos::setfillstyle(dos::SOLID_FILL, 2);
    dos::line(0, 100, 639, 100);
    dos::closegraph();
    open();
    EXPECT_EQ(dos::getpixel(320, 100), 0);
    EXPECT_EQ(dos::getcolor(), 15);
    dos::bar(0, 0, 3, 3);
    EXPECT_EQ(dos::getpixel(3, 3), 15);
    dos::closegraph();
}

TEST(Graphics, EachCallIsTracedWithItsArguments) {
    testing::reset();
    struct Case {
        std::function<void()> call;
        const char* line;
    };
    const Case cases[] = {
        {[] { open(); }, "initgraph 0 \"c:\\\\gfx\\\\drv\""},
        {[] { dos::setcolor(4); }, "setcolor 4"},
        {[] { dos::setfillstyle(1, 12); }, "setfillstyle 1 12"},
        {[] { dos::bar(2, 362, 48, 408); }, "bar 2 362 48 408"},
        {[] { dos::rectangle(-1, 0, 100000, 479); }, "rectangle -1 0 100000 479"},
        {[] { dos::line(460, 180, 440, 238); }, "line 460 180 440 238"},
        {[] { dos::circle(300, 100, 5); }, "circle 300 100 5"},
        {[] { dos::outtextxy(410, 20, "Finish"); }, "outtextxy 410 20 \"Finish\""},
        {[] { dos::outtextxy(0, 0, "say \"hi\"\\\n"); }, "outtextxy 0 0 \"say \\\"hi\\\"\\\\\\n\""},
        {[] { dos::putpixel(300, 20, 15); }, "putpixel 300 20 15"},
        {[] { dos::getpixel(300, 21); }, "getpixel 300 21"},
        {[] { dos::cleardevice(); }, "cleardevice"},
        {[] { dos::closegraph(); }, "closegraph"},
        {[] { open("..//GFX"); }, "initgraph 0 \"..//GFX\""},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        c.call();
        expected.push_back(c.line);
    }
    EXPECT_EQ(testing::trace(), expected);
    dos::closegraph();
}

// Untraced, getpixel and putpixel skip the call machinery: they must still
// clip, keep colours to the palette, count as a change for displays and the
// recorder, and end the program once the screen is gone.
TEST(Graphics, UntracedPixelCallsDrawStraightOnTheOpenScreen) {
    testing::reset({.trace_calls = false});
    open();
    struct Case {
        int x, y, colour, reads;
    };
    const Case cases[] = {
        {0, 0, 4, 4},   {639, 479, 0x1F, 15}, {320, 240, -1, 15}, {-1, 0, 3, 0},
        {640, 0, 3, 0}, {0, -1, 3, 0},        {0, 480, 3, 0},     {INT_MIN, INT_MAX, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "putpixel " << c.x << " " << c.y << " " << c.colour);
        const std::uint64_t before = testing::surface().generation();
        dos::putpixel(c.x, c.y, c.colour);
        EXPECT_NE(testing::surface().generation(), before);
        EXPECT_EQ(dos::getpixel(c.x, c.y), c.reads);
        EXPECT_EQ(testing::surface().get_pixel(c.x, c.y), c.reads);
    }
    EXPECT_EQ(dos::getcolor(), 15);
    EXPECT_TRUE(testing::trace().empty());

    // Reopened, they draw on the fresh screen.
    dos::closegraph();
    open();
    EXPECT_EQ(dos::getpixel(0, 0), 0);
    dos::putpixel(1, 1, 2);
    EXPECT_EQ(testing::surface().get_pixel(1, 1), 2);

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::pair<const char*, std::function<void()>> ends[] = {
        {"closegraph", [] { dos::closegraph(); }},
        {"a new platform", [] { testing::reset({.trace_calls = false}); }},
    };
    for (const auto& [what, end] : ends) {
        SCOPED_TRACE(what);
        end();
        EXPECT_EXIT(dos::putpixel(0, 0, 1), ::testing::ExitedWithCode(255), "");
        EXPECT_EXIT(dos::getpixel(0, 0), ::testing::ExitedWithCode(255), "");
        open();
    }
    dos::closegraph();
}

TEST(Graphics, ConsoleTextAppearsOnTheScreenAtTheTextCursor) {
    testing::reset({.input = "12\n7\n"});
    open();
    dos::bar(0, 0, 639, 479);  // console cells paint their own background
    dos::cout << "Columns? ";
    int columns = 0;
    dos::cin >> columns;
    dos::cout << "Rows? " << dos::endl;
    EXPECT_EQ(columns, 12);
    EXPECT_TRUE(shows(0, 0, "Columns? 12"));
    EXPECT_TRUE(shows(0, 1, "Rows? "));
    EXPECT_EQ(dos::getpixel(0, 2 * 16), 15);  // the row below is untouched

    // Standard output is not a terminal here, so it gets the same text.
    EXPECT_EQ(testing::output(), "Columns? 12\nRows? \n");

    // cleardevice takes the cursor home; the echo goes there too.
    dos::cleardevice();
    int rows = 0;
    dos::cin >> rows;
    EXPECT_EQ(rows, 7);
    EXPECT_TRUE(shows(0, 0, "7"));
    EXPECT_EQ(dos::getpixel(8 + 3, 8 + 3), 0);
    dos::closegraph();

    // With the screen closed, console text leaves the surface alone.
    testing::clear_output();
    dos::cout << "bye";
    EXPECT_EQ(testing::output(), "bye");
    EXPECT_FALSE(shows(0, 0, "b"));
}

// Without a screen (VGALAB_DISPLAY=none, or none could be opened) initgraph
// reports failure in driver, and the queries and closegraph carry on quietly.
// Every other operation ends the program with status 255; the message itself
// is checked on a real run in the acceptance tests.
TEST(Graphics, WithoutAScreenEveryDrawingCallEndsTheProgram) {
    testing::Setup setup;
    setup.display = "none";
    testing::reset(setup);
    int driver = dos::DETECT;
    int mode = 0;
    dos::initgraph(&driver, &mode, "c:\\gfx\\drv");
    EXPECT_LT(driver, 0);
    EXPECT_EQ(dos::getmaxx(), 0);
    EXPECT_EQ(dos::getmaxy(), 0);
    dos::closegraph();
    dos::cout << "still here";
    EXPECT_EQ(testing::output(), "still here");

    const std::pair<const char*, std::function<void()>> calls[] = {
        {"cleardevice", [] { dos::cleardevice(); }},       {"setcolor", [] { dos::setcolor(1); }},
        {"setfillstyle", [] { dos::setfillstyle(1, 1); }}, {"bar", [] { dos::bar(0, 0, 1, 1); }},
        {"rectangle", [] { dos::rectangle(0, 0, 1, 1); }}, {"line", [] { dos::line(0, 0, 1, 1); }},
        {"circle", [] { dos::circle(5, 5, 1); }},          {"outtextxy", [] { dos::outtextxy(0, 0, "x"); }},
        {"getpixel", [] { dos::getpixel(0, 0); }},         {"putpixel", [] { dos::putpixel(0, 0, 1); }},
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        EXPECT_EXIT(call(), ::testing::ExitedWithCode(255), "");
    }
}

}  // namespace
