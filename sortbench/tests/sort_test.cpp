/*
 * Tests insertion and quicksort on the shared array list, and sorthree on its own. Each range case
 * is placed between guard cells, sorted by one of the two sorts and compared with std::sort, after
 * which the guards must be intact. The later tests sort the whole array, filled with the program's
 * own numbers or with one equal value. Since list keeps what the previous test left, each test
 * first writes the cells it relies on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "console.h"
#include "sort.h"
#include "testing.h"

namespace {

// Guard cells: a value that would be pulled into the range if a sort read or
// wrote below it, and one for above it.
constexpr std::int16_t guard_below = 32767;
constexpr std::int16_t guard_above = -32768;

using Sort = void (*)(int, int);

struct Range {
    std::string name;
    int first;
    std::vector<std::int16_t> values;
};

std::vector<std::int16_t> pattern(int n, int (*f)(int)) {
    std::vector<std::int16_t> v(n);
    for (int i = 0; i < n; i++) {
        v[i] = static_cast<std::int16_t>(f(i));
    }
    return v;
}

// Ten and Eleven sit on either side of quicksort's cutoff: 10 elements give max2 - min2 = 9 and go
// to insertion, 11 give 10 and are partitioned. As 31 and 37 share no factor, (i * 31) % 37 yields
// 0 to 36 once each in mixed order. The last two ranges touch the ends of list, where one side has
// no guard.
std::vector<Range> ranges() {
    return {
        {"Empty", 100, {}},
        {"One", 100, {42}},
        {"TwoDescending", 100, {9, -9}},
        {"Ten", 100, {5, -3, 8, 0, 5, 2, -7, 9, 1, 4}},
        {"Eleven", 100, {5, -3, 8, 0, 5, 2, -7, 9, 1, 4, -1}},
        {"Twelve", 100, {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"AllEqual", 100, std::vector<std::int16_t>(500, 7)},
        {"AlreadySorted", 100, pattern(1000, [](int i) { return i * 3 - 1500; })},
        {"Descending", 100, pattern(1000, [](int i) { return 1500 - i * 3; })},
        {"OrganPipe", 100, pattern(999, [](int i) { return i < 500 ? i : 999 - i; })},
        {"FewDistinct", 100, pattern(777, [](int i) { return (i * 7919) % 5 - 2; })},
        {"Extremes", 100, {32767, -32768, 0, 32767, -32768, 1, -1, 32766, -32767, 5, 0, 32767}},
        {"AtIndex0", 0, pattern(37, [](int i) { return (i * 31) % 37; })},
        {"AtLastIndex", max - 37, pattern(37, [](int i) { return (i * 31) % 37; })},
    };
}

struct Case {
    std::string sort_name;
    Sort sort;
    Range range;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.sort_name << " " << c.range.name; }

std::vector<Case> cases() {
    std::vector<Case> all;
    for (const auto& [name, sort] :
         {std::pair<const char*, Sort>{"Insertion", insertion}, std::pair<const char*, Sort>{"Quicksort", quicksort}}) {
        for (const Range& range : ranges()) {
            all.push_back({name, sort, range});
        }
    }
    return all;
}

class SortRange : public testing::TestWithParam<Case> {};

TEST_P(SortRange, SortsInsideItsBoundsOnly) {
    const Case& c = GetParam();
    const int first = c.range.first;
    // For Empty this is 99, one below first: the sorts must leave everything alone and the
    // comparison below covers no element.
    const int last = first + static_cast<int>(c.range.values.size()) - 1;

    std::fill(std::begin(list), std::end(list), guard_above);
    // The order matters: guard_above fills the whole array, this overwrites the cells below the
    // range, and the values go in last.
    std::fill(std::begin(list), std::begin(list) + first, guard_below);
    std::copy(c.range.values.begin(), c.range.values.end(), list + first);

    c.sort(first, last);

    std::vector<std::int16_t> expected = c.range.values;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(std::vector<std::int16_t>(list + first, list + last + 1), expected);
    for (int i = 0; i < first; i++) {
        ASSERT_EQ(list[i], guard_below) << "index " << i;
    }
    for (int i = last + 1; i < max; i++) {
        ASSERT_EQ(list[i], guard_above) << "index " << i;
    }
}

// Gives names such as QuicksortEleven; gtest needs them unique and without spaces, so range names
// are single words.
INSTANTIATE_TEST_SUITE_P(sorts, SortRange, testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.sort_name + info.param.range.name; });

TEST(Sorthree, OrdersThreeCellsByIndex) {
    struct Case {
        std::array<std::int16_t, 3> before, after;
    };
    // All six orders of three different values are here, besides ties and the 16-bit extremes. For
    // 2, 3, 1 the second test in sorthree fires: 1 goes to x, 2 to y and 3 to z.
    const Case cases[] = {
        {{5, 7, 5}, {5, 5, 7}}, {{3, 2, 1}, {1, 2, 3}}, {{7, 5, 5}, {5, 5, 7}},
        {{4, 4, 4}, {4, 4, 4}}, {{1, 2, 3}, {1, 2, 3}}, {{1, 3, 2}, {1, 2, 3}},
        {{2, 1, 3}, {1, 2, 3}}, {{2, 3, 1}, {1, 2, 3}}, {{3, 1, 2}, {1, 2, 3}},
        {{5, 5, 7}, {5, 5, 7}}, {{7, 7, 5}, {5, 7, 7}}, {{-32768, 32767, -1}, {-32768, -1, 32767}},
    };
    // Indexes out of order and apart, so the routine must go by its arguments.
    const int x = 30, y = 10, z = 20;
    for (const Case& c : cases) {
        std::fill(list + 9, list + 32, std::int16_t{99});
        list[x] = c.before[0];
        list[y] = c.before[1];
        list[z] = c.before[2];
        sorthree(x, y, z);
        EXPECT_EQ((std::array<std::int16_t, 3>{list[x], list[y], list[z]}), c.after)
            << "from " << c.before[0] << " " << c.before[1] << " " << c.before[2];
        // Cells 9 to 31 are 23; less the three sorted, 20 must still hold 99, a value no case
        // uses.
        EXPECT_EQ(std::count(list + 9, list + 32, std::int16_t{99}), 20);
    }
}

// The program's own data: 29000 values of the generator from its start state.
std::vector<std::int16_t> program_numbers() {
    // Without the reset the values would depend on how many numbers earlier tests drew.
    vgalab::testing::reset();
    std::vector<std::int16_t> v(max);
    for (auto& value : v) {
        value = static_cast<std::int16_t>(dos::rand());
    }
    return v;
}

TEST(Quicksort, WholeArrayOfTheProgramsNumbersThenAgain) {
    const std::vector<std::int16_t> numbers = program_numbers();
    ASSERT_EQ(numbers[0], 346);
    ASSERT_EQ(numbers[1], 130);
    std::copy(numbers.begin(), numbers.end(), list);
    std::vector<std::int16_t> expected = numbers;
    std::sort(expected.begin(), expected.end());

    quicksort(0, max - 1);
    EXPECT_EQ(std::vector<std::int16_t>(list, list + max), expected);
    quicksort(0, max - 1);
    EXPECT_EQ(std::vector<std::int16_t>(list, list + max), expected);
}

// The scans stop at elements equal to the pivot, so i and j swap equal values and meet near the
// middle; the recursion then halves the range instead of peeling off one element at a time.
TEST(Quicksort, WholeArrayOfEqualValuesEnds) {
    std::fill(std::begin(list), std::end(list), std::int16_t{-5});
    quicksort(0, max - 1);
    EXPECT_EQ(std::count(std::begin(list), std::end(list), std::int16_t{-5}), max);
}

TEST(Insertion, WholeArrayOfTheProgramsNumbers) {
    const std::vector<std::int16_t> numbers = program_numbers();
    std::copy(numbers.begin(), numbers.end(), list);
    std::vector<std::int16_t> expected = numbers;
    std::sort(expected.begin(), expected.end());

    insertion(0, max - 1);
    EXPECT_EQ(std::vector<std::int16_t>(list, list + max), expected);
}

}  // namespace
