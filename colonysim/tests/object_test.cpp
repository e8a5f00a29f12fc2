/*
 * Checks a single creature without a colony: its stamps, its count, its dot and its refusal.
 * Drawing is checked twice, as calls in the trace and as pixels on the surface. The count and the
 * storage gate are static and outlive a test, so the fixture requires a count of zero at the start
 * and clears the gate at the end.
 */
#include "object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colony_probe.h"
#include "graphics.h"
#include "testing.h"

namespace vt = vgalab::testing;

namespace {

using Lines = std::vector<std::string>;

class ColonyObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(vt::open_graphics());
        ASSERT_EQ(ColonyProbe::count(), 0) << "creatures left over from an earlier test";
    }
    void TearDown() override { Object::storagegate = nullptr; }

    static int pixel(int x, int y) { return vt::surface().get_pixel(x, y); }
};

TEST_F(ColonyObjectTest, BirthStampsTheWholeSecondAndDrawsTheDot) {
    // 12.9 s is 234 ticks, and 234 / 18.2 = 12.86, which truncates to 12.
    vt::advance_ns(12'900'000'000);  // 12.9 s on the clock: whole second 12
    Object* o = new (std::nothrow) Object(3, 2, 100, 50, dos::RED);
    ASSERT_NE(o, nullptr);

    EXPECT_EQ(o->getstarttime(), 12);
    EXPECT_EQ(o->getlastalarm(), 12);
    EXPECT_EQ(o->getlifetime(), 3);
    EXPECT_EQ(o->getinterval(), 2);
    EXPECT_EQ(o->getposX(), 100);
    EXPECT_EQ(o->getposY(), 50);
    EXPECT_EQ(o->getcount(), 1);
    EXPECT_EQ(vt::trace(), (Lines{"setfillstyle 1 4", "bar 100 50 101 51"}));
    // Looks one pixel beyond the dot on each side, so a dot drawn too large would show.
    for (int y = 49; y <= 52; ++y)
        for (int x = 99; x <= 102; ++x) {
            const bool inside = x >= 100 && x <= 101 && y >= 50 && y <= 51;
            EXPECT_EQ(pixel(x, y), inside ? dos::RED : dos::BLACK) << x << "," << y;
        }

    // Drops the birth lines, so the trace below holds the erasure alone.
    vt::clear_trace();
    delete o;
    EXPECT_EQ(ColonyProbe::count(), 0);
    EXPECT_EQ(vt::trace(), (Lines{"setfillstyle 1 0", "bar 100 50 101 51"}));
    for (int y = 50; y <= 51; ++y)
        for (int x = 100; x <= 101; ++x) EXPECT_EQ(pixel(x, y), dos::BLACK);
}

TEST_F(ColonyObjectTest, ErasingBlackensTheOverlapOfANeighbour) {
    // The dots cover 100..101 and 101..102 in both directions and share the pixel (101, 101),
    // which is cyan because b is drawn last.
    Object* a = new (std::nothrow) Object(5, 1, 100, 100, dos::GREEN);
    Object* b = new (std::nothrow) Object(5, 1, 101, 101, dos::CYAN);
    EXPECT_EQ(b->getcount(), 2);
    delete a;

    EXPECT_EQ(b->getcount(), 1);
    EXPECT_EQ(pixel(100, 100), dos::BLACK);
    EXPECT_EQ(pixel(101, 101), dos::BLACK) << "shared pixel is not redrawn";
    EXPECT_EQ(pixel(102, 101), dos::CYAN);
    EXPECT_EQ(pixel(101, 102), dos::CYAN);
    EXPECT_EQ(pixel(102, 102), dos::CYAN);
    delete b;
}

TEST_F(ColonyObjectTest, SquaresOffTheScreenAreClippedButCounted) {
    struct Place {
        std::int16_t x, y;
    };
    // The first fits by one pixel, the second exactly, and (-1, -1) shows just its corner at (0,
    // 0). The last three lie wholly outside.
    const Place places[] = {{639, 479}, {638, 478}, {-1, -1}, {-2, 300}, {700, 10}, {300, 480}};
    std::vector<Object*> made;
    for (const Place& p : places) {
        made.push_back(new (std::nothrow) Object(5, 1, p.x, p.y, dos::MAGENTA));
        EXPECT_EQ(ColonyProbe::count(), static_cast<int>(made.size()));
        for (int y = p.y; y <= p.y + 1; ++y)
            for (int x = p.x; x <= p.x + 1; ++x)
                if (x >= 0 && x < 640 && y >= 0 && y < 480) {
                    EXPECT_EQ(pixel(x, y), dos::MAGENTA) << x << "," << y;
                }
    }
    for (Object* o : made) delete o;
    EXPECT_EQ(ColonyProbe::count(), 0);
    EXPECT_EQ(pixel(639, 479), dos::BLACK);
}

TEST_F(ColonyObjectTest, RefusedStorageMakesNoCreature) {
    // The gate is a plain function pointer, so the lambda must not capture anything.
    Object::storagegate = [] { return false; };
    EXPECT_EQ(new (std::nothrow) Object(5, 1, 10, 10, dos::BLUE), nullptr);
    EXPECT_EQ(ColonyProbe::count(), 0);
    EXPECT_TRUE(vt::trace().empty()) << "nothing is drawn for a creature that was never made";
}

}  // namespace
