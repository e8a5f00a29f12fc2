/*
 * Checks that a point returns the coordinates it was given and that finddist depends only on its
 * two arguments, in either order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "point.h"

TEST(Point, KeepsItsCoordinates) {
    point p(0, -1);
    EXPECT_EQ(p.getx(), 0);
    EXPECT_EQ(p.gety(), -1);
}

TEST(Point, DistanceIsSymmetricAndIgnoresTheObject) {
    struct Case {
        point a, b;
        float expected;
    };
    const Case cases[] = {
        {{4, 3}, {0, -1}, std::sqrt(32.0f)},
        {{0, 0}, {3, 4}, 5.0f},
        {{-7, 2}, {-7, 2}, 0.0f},
        {{5, -9}, {5, 1}, 10.0f},
        // Far enough apart that 16-bit sums of squares would overflow.
        {{-200, 0}, {200, 0}, 400.0f},
        {{-32768, -32768}, {32767, 32767}, static_cast<float>(65535 * std::sqrt(2.0))},
    };
    // Its coordinates match no case, so a result that used the object itself would differ from the
    // expected distance.
    point other(123, -456);
    for (const Case& c : cases) {
        point a = c.a;
        point b = c.b;
        SCOPED_TRACE(testing::Message() << "(" << a.getx() << "," << a.gety() << ")-(" << b.getx() << "," << b.gety()
                                        << ")");
        // The float comparison tolerates a few units of rounding, which irrational distances such
        // as sqrt(32) need.
        EXPECT_FLOAT_EQ(a.finddist(a, b), c.expected);
        EXPECT_FLOAT_EQ(a.finddist(b, a), c.expected);
        EXPECT_FLOAT_EQ(other.finddist(a, b), c.expected);
    }
}
