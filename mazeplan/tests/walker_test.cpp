/*
 * Checks mazeplan's walk, its wall placing and its dialogue. Walks are compared turn by turn with
 * the drawing trace, as in mazedemo, but on grids of varying size. Dialogue tests supply typed
 * lines as input and compare the entire console text, so the order of prompts, echoes and error
 * messages counts. Random walls are checked against a model of the generator.
 */
#include "walker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "console/generator.h"
#include "graphics.h"
#include "testing.h"
#include "walktrace.h"

namespace {

using walktrace::Cell;
using walktrace::join;
using walktrace::run;

// The input text is what the questions will read, one answer per line; left empty, the first
// question meets the end of input.
void opengraphics(const std::string& input = "") { ASSERT_TRUE(vgalab::testing::open_graphics({.input = input})); }

// Must run before walls are placed or cells are read, as a new table leaves its marks unset.
void clearall(table& tb) {
    for (int x = 0; x < tb.getsizeX(); x++)
        for (int y = 0; y < tb.getsizeY(); y++) tb.init(x, y);
}

struct Layout {
    const char* name;
    int cols, rows;
    std::vector<Cell> walls;
    std::vector<Cell> turns;  // the marker's cell at each pause
    bool finish;
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

class PlanWalks : public testing::TestWithParam<Layout> {};

TEST_P(PlanWalks, TurnByTurn) {
    const Layout& l = GetParam();
    opengraphics();
    table tb(l.cols, l.rows);
    clearall(tb);
    for (auto [x, y] : l.walls) tb.makewall(x, y);
    // The trace reader divides bar positions by this scale, so it has to equal the one the table
    // computes for itself. For 8 x 8 that is min(77, 56) = 56.
    const walktrace::Walker plan{min(619 / l.cols, 449 / l.rows),
                                 dos::GREEN,
                                 100,
                                 {l.cols - 1, 0},
                                 "outtextxy 250 470 \"Successfull\"",
                                 "outtextxy 100 400 \"Can't walk to finish\""};
    walktrace::expect_walk(plan, l.turns, l.finish, [&] { return walk(tb); });
    if (l.finish) {
        // The shared i and j are the walker's column and row, and after a success they must name
        // the top right cell.
        EXPECT_EQ(i, l.cols - 1);
        EXPECT_EQ(j, 0);
    }
    dos::closegraph();
}

// In OneByOne the start is also the finish, so no turn is made, even with a wall on it. StepsBack
// expects a jump from (1, 1) to (0, 2): (0, 1) left the stacks when the walker stepped back to it,
// so the next step back lands on the start. TallColumn needs 200 places on each stack, the start
// and 199 cells entered.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PlanWalks,
    testing::Values(Layout{"NoWalls", 4, 3, {}, join({run({0, 1}, {0, 0}), run({1, 0}, {3, 0})}), true},
                    Layout{"OneByOne", 1, 1, {}, {}, true}, Layout{"OneByOneWalled", 1, 1, {{0, 0}}, {}, true},
                    Layout{"OneColumn", 1, 4, {}, run({0, 2}, {0, 0}), true},
                    // 200 cells on the stacks at the end: their capacity is the grid's cell count.
                    Layout{"TallColumn", 1, 200, {}, run({0, 198}, {0, 0}), true},
                    Layout{"FinishWalled", 2, 2, {{1, 0}}, {{0, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 1}}, false},
                    Layout{"StartWalled", 3, 3, {{0, 2}}, join({run({0, 1}, {0, 0}), run({1, 0}, {2, 0})}), true},
                    // A wall above the start: this walker turns up at once, where mazedemo's runs on.
                    Layout{
                        "PartsWays", 8, 8, {{0, 6}}, join({{{1, 7}}, run({1, 6}, {1, 0}), run({2, 0}, {7, 0})}), true},
                    // Blocked high in the first column: back down, then round by the second.
                    // No way through: every cell is tried, and each dead end costs a turn in place.
                    Layout{"StepsBack",
                           3,
                           3,
                           {{1, 0}, {2, 1}},
                           {{0, 1}, {0, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 2}, {1, 2}},
                           false}),
    [](const testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

TEST(PlanRandomWalls, FallInsideTheGridOnEveryRow) {
    opengraphics();
    table tb(3, 5);
    clearall(tb);
    // A capital Y selects random mode too.
    ASSERT_TRUE(placewalls(tb, 60, 'Y'));

    // The generator from its state at start, drawn as the program draws.
    vgalab::Generator model;
    std::set<int> expected;
    std::set<int> rows;
    for (int n = 0; n < 60; n++) {
        // A draw counts cells row by row while the grid stores them column by column. With 3
        // columns and 5 rows, draw 4 is column 1, row 1, stored at 1 * 5 + 1 = 6. The sets merge
        // repeated draws, as the grid does.
        const int cell = model.next() % 15;
        expected.insert((cell % 3) * 5 + cell / 3);
        rows.insert(cell / 3);
    }
    std::set<int> walls;
    for (int n = 0; n < 15; n++)
        if (tb.cells()[n] == 'X') walls.insert(n);
    EXPECT_EQ(walls, expected);
    // Every row must be hit, which would fail if the row were derived from the wrong dimension and
    // some rows were left out.
    EXPECT_EQ(rows, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(vgalab::testing::output(), "") << "random mode asks nothing";
    dos::closegraph();
}

TEST(PlanManualWalls, AsksAgainUntilTheCellIsInside) {
    // Answers come in pairs, row before column and counted from 1, while iswall takes the column
    // first and counts from 0. Row 0 is refused, and so is column 5 of 4. Refused pairs do not
    // count towards the three walls.
    opengraphics("0\n1\n4\n5\n1\n4\n5\n1\n3\n1\n");
    table tb(4, 5);
    clearall(tb);
    ASSERT_TRUE(placewalls(tb, 3, 'n'));
    EXPECT_EQ(tb.iswall(3, 0), 1) << "row 1, column 4 is the finish cell";
    EXPECT_EQ(tb.iswall(0, 4), 1) << "row 5, column 1 is the start cell";
    EXPECT_EQ(tb.iswall(0, 2), 1);
    int walls = 0;
    for (int n = 0; n < 20; n++) walls += tb.cells()[n] == 'X';
    // An exact count shows that the two refused pairs left no wall anywhere.
    EXPECT_EQ(walls, 3);
    const std::string out = vgalab::testing::output();
    EXPECT_EQ(out,
              "\nmake wall to row : 0\n             col : 1\n\n Invalid row or column"
              "\nmake wall to row : 4\n             col : 5\n\n Invalid row or column"
              "\nmake wall to row : 1\n             col : 4\n"
              "\nmake wall to row : 5\n             col : 1\n"
              "\nmake wall to row : 3\n             col : 1\n");
    dos::closegraph();
}

// One exchange of the dialogue: the answers typed, and what the console shows.
struct Exchange {
    const char* name;
    std::string input;
    bool answered;
    int col, row;        // for asksize; 0 when not answered
    std::string output;  // the echo of each line follows its prompt
};

void PrintTo(const Exchange& e, std::ostream* os) { *os << e.name; }

class PlanSizeDialogue : public testing::TestWithParam<Exchange> {};

// Needs no graphics screen, since asksize just uses the console. The numbers are compared when the
// question was answered; otherwise the result and the console text decide.
TEST_P(PlanSizeDialogue, AsksUntilTheGridCanBeBuilt) {
    const Exchange& e = GetParam();
    vgalab::testing::reset({.input = e.input});
    int col = 0;
    int row = 0;
    EXPECT_EQ(asksize(col, row), e.answered);
    if (e.answered) {
        EXPECT_EQ(col, e.col);
        EXPECT_EQ(row, e.row);
    }
    EXPECT_EQ(vgalab::testing::output(), e.output);
}

const std::string C = "\nNumber of column : ";
const std::string R = "\nNumber of row : ";

// A number refused by itself is asked again on the spot, but a grid with too many cells starts
// over at the column. The table's constructor narrows the cell count to 16 bits, so the product
// must stay within 32767; 32767 x 1 just fits. End of input is reported as false, also when it
// follows a refused answer.
INSTANTIATE_TEST_SUITE_P(
    Answers, PlanSizeDialogue,
    testing::Values(
        Exchange{"Plain", "12\n8\n", true, 12, 8, C + "12\n" + R + "8\n"},
        Exchange{"NotANumber", "abc\n12\nx8\n8\n", true, 12, 8,
                 C + "abc\n\n Please enter a number" + C + "12\n" + R + "x8\n\n Please enter a number" + R + "8\n"},
        Exchange{"BelowOne", "0\n-3\n2\n0\n1\n", true, 2, 1,
                 C + "0\n\n Number must be at least 1" + C + "-3\n\n Number must be at least 1" + C + "2\n" + R +
                     "0\n\n Number must be at least 1" + R + "1\n"},
        // 182 x 181 is 32942 cells, one grid too many; 181 x 181 is 32761.
        Exchange{"TooManyCells", "200\n200\n182\n181\n181\n181\n", true, 181, 181,
                 C + "200\n" + R + "200\n\n Grid too large" + C + "182\n" + R + "181\n\n Grid too large" + C + "181\n" +
                     R + "181\n"},
        Exchange{"OutOfRange", "40000\n32767\n1\n", true, 32767, 1,
                 C + "40000\n\n Number out of range" + C + "32767\n" + R + "1\n"},
        Exchange{"EndsAtOnce", "", false, 0, 0, C}, Exchange{"EndsAfterColumn", "5\n", false, 0, 0, C + "5\n" + R},
        Exchange{"EndsAfterJunk", "5\nabc\n", false, 0, 0, C + "5\n" + R + "abc\n\n Please enter a number" + R}),
    [](const testing::TestParamInfo<Exchange>& info) { return std::string(info.param.name); });

TEST(PlanManualWalls, AnyAnswerButYesIsManual) {
    for (const char conf : {'n', 'N', 'q', '1'}) {
        // Names the answer in a failure message, as the loop runs the same checks for all four.
        SCOPED_TRACE(std::string("answer ") + conf);
        // The screen is reopened with new input for each answer, so the console text compared
        // below belongs to one round.
        opengraphics("1\n1\n");
        table tb(3, 3);
        clearall(tb);
        ASSERT_TRUE(placewalls(tb, 1, conf));
        EXPECT_EQ(tb.iswall(0, 0), 1);
        EXPECT_EQ(vgalab::testing::output(), "\nmake wall to row : 1\n             col : 1\n");
        dos::closegraph();
    }
}

TEST(PlanManualWalls, EndOfInputStopsTheQuestions) {
    opengraphics("2\n");
    table tb(3, 3);
    clearall(tb);
    // Of 1000 walls asked for, the first already lacks its column. The console text must end at
    // that prompt, which shows that the remaining walls are not asked for.
    EXPECT_FALSE(placewalls(tb, 1000, 'n'));
    EXPECT_EQ(vgalab::testing::output(), "\nmake wall to row : 2\n             col : ");
    dos::closegraph();
}

TEST(PlanWallMode, EndOfInputIsNoAnswer) {
    // A line of blanks holds no character to take as an answer, so the question runs on to the end
    // of input. conf starts as 'y' to make clear that the result, not the variable, reports the
    // missing answer.
    vgalab::testing::reset({.input = "   \n"});
    char conf = 'y';
    EXPECT_FALSE(askchar("\nEnter wall by random (y/n) :", conf));
}

}  // namespace
