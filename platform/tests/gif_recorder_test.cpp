#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/recorder.h"
#include "picture/surface.h"
#include "testkit.h"

namespace vgalab {
namespace {

constexpr std::int64_t ms = 1'000'000;

std::vector<std::uint8_t> pixels_of(const Surface& s) { return {s.pixels(), s.pixels() + 640 * 480}; }

class GifRecorderTest : public ::testing::Test {
protected:
    std::string path(const char* name) const { return m_dir.path(name); }
    testkit::TempDir m_dir{"vgalab-gif"};
};

TEST_F(GifRecorderTest, FramesFollowTheProgramClock) {
    Surface surface;
    auto recorder = make_gif_recorder(path("run.gif"));
    ASSERT_NE(recorder, nullptr);
    std::vector<std::vector<std::uint8_t>> shown;

    recorder->observe(surface, 0);  // the screen opens, black
    surface.set_fill(1, 12);
    surface.bar(10, 20, 49, 59);
    recorder->observe(surface, 10 * ms);  // black stood 10 ms: merged into this picture
    recorder->observe(surface, 30 * ms);
    recorder->observe(surface, 500 * ms);
    shown.push_back(pixels_of(surface));
    recorder->observe(surface, 900 * ms);  // nothing changed: no frame
    surface.clear();
    recorder->observe(surface, 1000 * ms);  // the frame of the bar ends here
    surface.set_fill(1, 12);
    surface.bar(10, 20, 49, 59);
    recorder->observe(surface, 1010 * ms);  // black stood 10 ms: merged into the bar again
    recorder->observe(surface, 1100 * ms);
    surface.clear();
    surface.bar(600, 400, 639, 479);
    recorder->finish(surface, 1234 * ms);  // the last change is taken at once
    shown.push_back(pixels_of(surface));
    recorder->observe(surface, 2000 * ms);  // after finish: ignored

    std::vector<std::uint32_t> colours;
    const auto frames = testkit::read_gif(path("run.gif"), &colours);
    ASSERT_EQ(frames.size(), 3u);
    const std::vector<std::uint8_t> pictures[] = {shown[0], shown[0], shown[1]};
    const int delays[] = {100, 23, 200};  // the last picture is held for two seconds
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i].picture, pictures[i]);
        EXPECT_EQ(frames[i].delay_cs, delays[i]);
    }
    ASSERT_EQ(colours.size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(colours[i], palette[i]);
}

TEST_F(GifRecorderTest, DelaysAddUpWithoutDrift) {
    Surface surface;
    auto recorder = make_gif_recorder(path("steps.gif"));
    ASSERT_NE(recorder, nullptr);
    // A change every 55.5 ms for 100 steps: each delay is 5 or 6 cs, and the
    // total is the program's time.
    std::int64_t t = 0;
    for (int i = 0; i < 100; ++i, t += 55'500'000) {
        surface.put_pixel(i, 0, 15);
        recorder->observe(surface, t);
    }
    recorder->finish(surface, t);
    const auto frames = testkit::read_gif(path("steps.gif"));
    ASSERT_EQ(frames.size(), 100u);
    int total = 0;
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        EXPECT_TRUE(frames[i].delay_cs == 5 || frames[i].delay_cs == 6) << i;
        total += frames[i].delay_cs;
    }
    EXPECT_EQ(total, (99 * 55'500'000LL + 5'000'000) / 10'000'000);
}

// The file size limit of this process for as long as it lives (SIGXFSZ is
// ignored by the platform: writes past the limit fail with EFBIG).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    rlimit m_saved{};
};

// Ten pictures, a frame each; the file's size after each observe.
std::vector<off_t> record_steps(Recorder& recorder, const std::string& path) {
    Surface surface;
    std::vector<off_t> sizes;
    struct stat st {};
    for (int i = 0; i < 10; ++i) {
        surface.set_fill(1, i % 15 + 1);
        surface.bar(i * 60, i * 40, i * 60 + 100, i * 40 + 90);
        recorder.observe(surface, i * 100 * ms);
        stat(path.c_str(), &st);
        sizes.push_back(st.st_size);
    }
    recorder.finish(surface, 1000 * ms);
    return sizes;
}

// Wherever the limit falls, in a frame or right at its end (where even the
// trailer does not fit), the file is cut back to whole frames and decodes.
TEST_F(GifRecorderTest, SizeLimitLeavesTheWholeFramesThatFit) {
    auto full = make_gif_recorder(path("full.gif"));
    ASSERT_NE(full, nullptr);
    const std::vector<off_t> ends = record_steps(*full, path("full.gif"));
    EXPECT_FALSE(full->failed());
    const auto all = testkit::read_gif(path("full.gif"));
    ASSERT_EQ(all.size(), 10u);

    std::vector<off_t> limits;
    // ends[0] is the header, ends[1] the end of the first frame.
    for (std::size_t i = 2; i < ends.size(); ++i) limits.insert(limits.end(), {ends[i] - 1, ends[i], ends[i] + 1});
    for (const off_t limit : limits) {
        SCOPED_TRACE(limit);
        const std::string name = path(("limit-" + std::to_string(limit) + ".gif").c_str());
        testing::internal::CaptureStderr();
        {
            const FileSizeLimit cap(static_cast<rlim_t>(limit));
            auto recorder = make_gif_recorder(name);
            ASSERT_NE(recorder, nullptr);
            record_steps(*recorder, name);
            EXPECT_TRUE(recorder->failed());
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "vgalab: recording " + name + " failed: File too large\n");
        struct stat st {};
        ASSERT_EQ(stat(name.c_str(), &st), 0);
        EXPECT_LE(st.st_size, limit);
        const auto frames = testkit::read_gif(name);
        ASSERT_GE(frames.size(), 1u) << "does not decode";
        ASSERT_LT(frames.size(), all.size());
        for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].picture, all[i].picture) << i;
    }
}

TEST_F(GifRecorderTest, UnwritablePathGivesNoRecorder) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(make_gif_recorder(path("missing/run.gif")), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("missing/run.gif"), std::string::npos);
}

}  // namespace
}  // namespace vgalab
