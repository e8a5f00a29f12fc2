/*
 * Plays small push and pop scenarios, given as data, on a fresh stack, then fills one very large
 * stack. A scenario clears the console first and compares the whole console text and both
 * predicates after its last step, so an unexpected message fails it wherever it was printed.
 */
#include "stack.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "testing.h"

namespace {

// One step of a scenario: a push of `value`, or a pop that must give `value`.
struct Step {
    enum { push, pop } kind;
    int value;
};

struct Case {
    const char* name;
    int size;
    std::vector<Step> steps;
    std::string output;  // console text the steps must write
    int empty;           // predicates after the steps
    int full;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class StackCases : public testing::TestWithParam<Case> {};

TEST_P(StackCases, RunsScenario) {
    const Case& c = GetParam();
    vgalab::testing::reset();
    Stack stack(c.size);
    for (std::size_t n = 0; n < c.steps.size(); ++n) {
        const Step& step = c.steps[n];
        // A wrong value is reported with its step index, and the remaining steps still run.
        if (step.kind == Step::push) stack.push(step.value);
        else EXPECT_EQ(stack.pop(), step.value) << "step " << n;
    }
    EXPECT_EQ(vgalab::testing::output(), c.output);
    EXPECT_EQ(stack.empty(), c.empty);
    EXPECT_EQ(stack.full(), c.full);
}

constexpr auto U = Step::push;
constexpr auto O = Step::pop;

// In KeepsNegativeValues the last pop returns a stored -1, the same value an empty stack gives;
// the empty console text tells the two apart.
INSTANTIATE_TEST_SUITE_P(
    Stack, StackCases,
    testing::Values(
        Case{"Fresh", 3, {}, "", 1, 0},
        Case{"ReverseOrder", 3, {{U, 3}, {U, 5}, {U, 9}, {O, 9}, {O, 5}, {O, 3}}, "", 1, 0},
        Case{"FillsUp", 3, {{U, 3}, {U, 5}, {U, 9}}, "", 0, 1},
        Case{"PushOnFullIsDropped", 2, {{U, 1}, {U, 2}, {U, 7}, {O, 2}, {O, 1}}, "stack full\n", 1, 0},
        Case{"PopOnEmpty", 2, {{O, -1}}, "stack is empty\n", 1, 0},
        Case{"UsableAfterEmptyPop", 2, {{O, -1}, {U, 4}, {O, 4}}, "stack is empty\n", 1, 0},
        Case{"SizeZeroIsEmptyAndFull", 0, {{U, 1}, {U, 2}, {O, -1}}, "stack full\nstack full\nstack is empty\n", 1, 1},
        Case{"NegativeSizeHoldsNothing", -4, {{U, 1}, {O, -1}}, "stack full\nstack is empty\n", 1, 1},
        Case{"KeepsNegativeValues", 2, {{U, -1}, {U, -32768}, {O, -32768}, {O, -1}}, "", 1, 0}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// 32767 is the largest capacity the 16-bit maxsize can hold. The last push stores 32766 at index
// 32766, which top can still represent.
TEST(Stack, MazeSizedStackHoldsEveryCell) {
    vgalab::testing::reset();
    Stack stack(32767);
    for (int n = 0; n < 32767; ++n) stack.push(n);
    EXPECT_EQ(stack.full(), 1);
    EXPECT_EQ(stack.pop(), 32766);
    EXPECT_EQ(vgalab::testing::output(), "");
}

}  // namespace
