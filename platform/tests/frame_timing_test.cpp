/*
 * Feeds picture times in nanoseconds to a FrameTiming and checks the delays it returns, in
 * hundredths of a second. A new picture may end the frame before it and yield that frame's delay,
 * or yield nothing when it merges; finish then gives the delay of the last frame, so the list is
 * never empty.
 */
#include "files/frame_timing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vgalab {
namespace {

constexpr std::int64_t ms = 1'000'000;

// The delays of the frames of pictures that appear at `pictures` (program
// time), for a recording that ends at `end`.
std::vector<int> delays(const std::vector<std::int64_t>& pictures, std::int64_t end) {
    FrameTiming timing;
    std::vector<int> out;
    for (const std::int64_t at : pictures)
        if (const auto delay = timing.next_picture(at)) out.push_back(*delay);
    out.push_back(timing.finish(end));
    return out;
}

TEST(FrameTiming, ShortPicturesMergeIntoTheNextAndTheLastHoldsTwoSeconds) {
    struct Case {
        const char* what;
        std::vector<std::int64_t> pictures;
        std::int64_t end;
        std::vector<int> delays;
    };
    // In the second case the pictures at 10 and 30 ms come less than 40 ms after the frame's
    // start, so the first delay runs from 0 to 500 ms: 50. The last picture stands 2500 ms: 250.
    const Case cases[] = {
        {"each picture stands its time", {0, 500 * ms, 1000 * ms}, 1234 * ms, {50, 50, 200}},
        {"pictures under 1/25 s merge into the next", {0, 10 * ms, 30 * ms, 500 * ms}, 3000 * ms, {50, 250}},
        {"a picture of exactly 1/25 s keeps its frame", {0, 40 * ms}, 40 * ms, {4, 200}},
        {"drawn all at once: one frame", {0, 0, 0}, 0, {200}},
        {"a last picture that stood longer keeps its time", {0}, 5000 * ms, {500}},
        {"the first picture after the start", {1000 * ms, 1300 * ms}, 1300 * ms, {30, 200}},
        {"a merged run counts from its first picture", {0, 100 * ms, 130 * ms, 150 * ms}, 150 * ms, {10, 5, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(delays(c.pictures, c.end), c.delays);
    }
}

TEST(FrameTiming, DelaysAddUpToTheProgramTime) {
    // A picture every 45.5 ms: 4 or 5 cs each, never under 4, and no drift.
    std::vector<std::int64_t> pictures;
    for (int i = 0; i <= 1000; ++i) pictures.push_back(i * 45'500'000LL);
    const std::vector<int> d = delays(pictures, pictures.back());
    ASSERT_EQ(d.size(), 1001u);
    long total = 0;
    for (std::size_t i = 0; i + 1 < d.size(); ++i) {
        EXPECT_TRUE(d[i] == 4 || d[i] == 5) << i << ": " << d[i];
        total += d[i];
    }
    // 1000 steps of 4.55 cs. Rounding each step by itself would give 4000 or 5000, so the
    // remainder has to carry over.
    EXPECT_EQ(total, 4550);
    EXPECT_EQ(d.back(), 200);
}

}  // namespace
}  // namespace vgalab
