#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit.h"

namespace {

// Runs the program with the answers piped on standard input.
testkit::Run piped(const std::string& input)
{
    testkit::Options options;
    options.input = input;
    return testkit::run("pointdist", options);
}

TEST(pointdist, prints_the_distance_and_waits_for_a_key)
{
    struct Case {
        std::string input, getch;
    };
    const Case cases[] = {
        {"x", "getch 120"},
        {"", "getch -1"},  // end of input: the wait ends at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const testkit::Run run = piped(c.input);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "\n\ndistance 2 point = 5.656854\n");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.trace(), std::vector<std::string>{c.getch});
    }
}

}  // namespace
