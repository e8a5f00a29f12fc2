/*
 * Runs pixelprobe with a carriage return as its only input, then judges the run twice: by the
 * pixels of its one snapshot and by the order of its traced calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../pixelprobe/tests/picture.h"
#include "testkit.h"

namespace {

TEST(Pixelprobe, ProbesTheColumnDrawsOneCircleAndWaitsForAKey) {
    testkit::Run run = testkit::run("pixelprobe", {.input = "\r", .env = {}});
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");

    auto picture = run.snapshot(1);
    ASSERT_TRUE(picture.has_value());
    auto faults = pixelprobe::picture::faults([&](int x, int y) { return testkit::pixel(*picture, x, y); });
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    EXPECT_FALSE(run.snapshot(2).has_value());

    // Every row of the column is read once, in order; one circle; the key wait last.
    std::vector<std::string> trace = run.trace();
    // Stops here on a short trace, since trace[1] and trace[size - 2] below are read unchecked.
    ASSERT_GE(trace.size(), 4u);
    // The trace itself holds doubled backslashes, so each one takes four in this literal.
    EXPECT_EQ(trace.front(), "initgraph 0 \"c:\\\\gfx\\\\drv\"");
    EXPECT_EQ(trace[1], "line 100 100 500 100");
    std::vector<std::string> reads;
    for (const std::string& line : trace)
        if (line.rfind("getpixel ", 0) == 0) reads.push_back(line);
    // Rows 20 to 299 make 280 reads; the loop below indexes by i - 20 and relies on this size.
    ASSERT_EQ(reads.size(), 280u);
    for (int i = 20; i < 300; i++)
        EXPECT_EQ(reads[static_cast<std::size_t>(i - 20)], "getpixel 300 " + std::to_string(i));
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "circle 300 100 5"), 1);
    // Counting by prefix also catches a circle with other arguments, which the exact match above
    // would miss.
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](const std::string& l) { return l.rfind("circle", 0) == 0; }),
              1);
    EXPECT_EQ(trace[trace.size() - 2], "getch 13");
    EXPECT_EQ(trace.back(), "closegraph");
}

}  // namespace
