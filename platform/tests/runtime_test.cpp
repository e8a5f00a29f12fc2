#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "runtime.h"

namespace vgalab {
namespace {

// VGALAB_EPOCH takes decimal digits and nothing else, the same on either side
// of the number; a refusal says what is taken and keeps the default.
TEST(Settings, EpochTakesWholeSecondsOnly) {
    const struct {
        const char* value;
        std::int64_t epoch;  // 0 when refused
    } cases[] = {
        {"5", 5},   {"007", 7},   {"0", 0},           {"2147483647", 2147483647},
        {" 5", -1}, {"5 ", -1},   {"+5", -1},         {"-1", -1},
        {"5x", -1}, {"0x10", -1}, {"2147483648", -1}, {"99999999999999999999", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.value + "\"");
        ASSERT_EQ(setenv("VGALAB_EPOCH", c.value, 1), 0);
        testing::internal::CaptureStderr();
        const Settings s = Settings::from_environment();
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.epoch >= 0) {
            EXPECT_EQ(s.epoch, c.epoch);
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(s.epoch, TimeSource::default_epoch);
            EXPECT_EQ(said, std::string("vgalab: ignoring VGALAB_EPOCH=") + c.value +
                                " (takes whole seconds, 0 to 2147483647)\n");
        }
    }
    unsetenv("VGALAB_EPOCH");
}

}  // namespace
}  // namespace vgalab
