#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../rosette/tests/picture.h"
#include "testkit.h"

namespace {

// The key that ends the wait is already there when the drawing is done, or
// standard input is at its end: either way the program finishes at once.
TEST(Rosette, DrawsTheRoseThenWaitsForAKey) {
    struct Case {
        const char* input;
        const char* getch;
    };
    for (Case c : {Case{"x", "getch 120"}, Case{"\r", "getch 13"}, Case{"", "getch -1"}}) {
        SCOPED_TRACE(c.getch);
        testkit::Run run = testkit::run("rosette", {.input = c.input, .env = {}});
        ASSERT_FALSE(run.timed_out);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");

        std::vector<std::string> expected = {"initgraph 0 \"c:\\\\gfx\\\\drv\""};
        for (const auto& from : rosette::picture::expected_points)
            for (const auto& to : rosette::picture::expected_points)
                expected.push_back("line " + std::to_string(from.x) + " " + std::to_string(from.y) + " " +
                                   std::to_string(to.x) + " " + std::to_string(to.y));
        expected.push_back(c.getch);
        expected.push_back("closegraph");
        EXPECT_EQ(run.trace(), expected);

        // One snapshot, taken at the key wait; the screen is closed at exit.
        auto picture = run.snapshot(1);
        ASSERT_TRUE(picture.has_value());
        auto faults = rosette::picture::faults([&](int x, int y) { return testkit::pixel(*picture, x, y); });
        EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
        EXPECT_FALSE(run.snapshot(2).has_value());
    }
}

}  // namespace
