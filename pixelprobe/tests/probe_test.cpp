/*
 * Checks the probe by the picture it leaves and by the calls it traces. The fixture runs it afresh
 * for each test, so the tests only read results.
 */
#include "probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics.h"
#include "picture.h"
#include "testing.h"

namespace {

class Probe : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed open leaves SetUp here, before the probe can draw on a closed screen.
        ASSERT_TRUE(vgalab::testing::open_graphics());
        pixelprobe::probe();
    }
    void TearDown() override { dos::closegraph(); }
};

TEST_F(Probe, LeavesTheColumnTheLineAndOneCircle) {
    const vgalab::Surface& surface = vgalab::testing::surface();
    auto faults = pixelprobe::picture::faults([&](int x, int y) { return surface.get_pixel(x, y); });
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST_F(Probe, DrawsExactlyOneCircleInBlueAtTheCrossing) {
    std::vector<std::string> trace = vgalab::testing::trace();
    std::vector<std::string> drawing;
    // Keeps the few shape and colour calls; the putpixel calls, one for nearly every row, would
    // swamp the comparison.
    std::copy_if(trace.begin(), trace.end(), std::back_inserter(drawing), [](const std::string& s) {
        return s.rfind("setcolor", 0) == 0 || s.rfind("circle", 0) == 0 || s.rfind("line", 0) == 0;
    });
    EXPECT_EQ(drawing, (std::vector<std::string>{"line 100 100 500 100", "setcolor 1", "circle 300 100 5"}));
    // putpixel writes white whatever the drawing colour, which stays blue.
    EXPECT_EQ(dos::getcolor(), 1);
    // Row 299 is the loop's last.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "putpixel 300 299 15"), 1);
}

}  // namespace
