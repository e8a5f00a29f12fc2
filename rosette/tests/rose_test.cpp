/*
 * Checks the rose at both its steps: the coordinates place computes against the table in
 * picture.h, and the drawing join makes, first as a recorded list of line calls, then as pixels on
 * the in-process surface.
 */
#include "rose.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics.h"
#include "picture.h"
#include "testing.h"

namespace {

TEST(Rose, PlacesTheTenPointsOfTheTable) {
    int x[rosette::points];
    int y[rosette::points];
    rosette::place(x, y, 360, 180, 100);
    for (int i = 0; i < rosette::points; i++) {
        SCOPED_TRACE("point " + std::to_string(i));
        EXPECT_EQ(x[i], rosette::picture::expected_points[i].x);
        EXPECT_EQ(y[i], rosette::picture::expected_points[i].y);
    }
    // Truncation, not rounding: 30 pixels right of the centre but 31 left.
    EXPECT_EQ(x[2] - 360, 30);
    EXPECT_EQ(360 - x[3], 31);
}

TEST(Rose, JoinsEveryPointToEveryPointInOrder) {
    ASSERT_TRUE(vgalab::testing::open_graphics());
    int x[rosette::points];
    int y[rosette::points];
    rosette::place(x, y, 360, 180, 100);
    // Emptied after graphics open, so the trace compared below holds join's calls alone.
    vgalab::testing::clear_trace();
    rosette::join(x, y);

    std::vector<std::string> expected;
    for (const auto& from : rosette::picture::expected_points)
        for (const auto& to : rosette::picture::expected_points)
            expected.push_back("line " + std::to_string(from.x) + " " + std::to_string(from.y) + " " +
                               std::to_string(to.x) + " " + std::to_string(to.y));
    EXPECT_EQ(vgalab::testing::trace(), expected);

    const vgalab::Surface& surface = vgalab::testing::surface();
    auto faults = rosette::picture::faults([&](int px, int py) { return surface.get_pixel(px, py); });
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    dos::closegraph();
}

}  // namespace
