#include "files/gif_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <vector>

#include "picture/surface.h"
#include "testkit.h"

namespace vgalab {
namespace {

using Picture = std::vector<std::uint8_t>;

// Frames of `pictures` written over each other (each frame the rectangle where
// it differs from the one before), decoded again by giflib.
std::vector<testkit::GifFrame> round_trip(const std::vector<Picture>& pictures, const std::vector<GifRect>& rects) {
    std::vector<std::uint8_t> bytes;
    GifWriter writer;
    GifWriter::start(bytes);
    for (std::size_t i = 0; i < pictures.size(); ++i)
        writer.frame(pictures[i].data(), i == 0 ? nullptr : pictures[i - 1].data(), rects[i], static_cast<int>(i + 4),
                     bytes);
    GifWriter::finish(bytes);
    const testkit::TempDir dir("vgalab-gif-writer");
    std::ofstream(dir.path("t.gif"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return testkit::read_gif(dir.path("t.gif"));
}

// The cases an encoder gets wrong: noise that fills the code table many times
// over (each reset must line up with the decoder's), long runs, rectangles at
// the edges and of one pixel, frames whose unchanged pixels go transparent (a
// colour left free) or cannot (all 16 colours changed), and runs of unchanged
// pixels cut by changes and by resets of the table.
TEST(GifWriter, FramesDecodeToThePicturesTheyWereMadeOf) {
    std::mt19937 random(4660);
    Picture noise(640 * 480);
    for (auto& p : noise) p = static_cast<std::uint8_t>(random() & 15);
    Picture runs = noise;
    for (int y = 100; y < 300; ++y)
        for (int x = 0; x < 640; ++x)
            runs[static_cast<std::size_t>(y) * 640 + x] = static_cast<std::uint8_t>((x / 97) & 15);
    Picture few = runs;  // a few pixels in two colours: the rest can be transparent
    for (int i = 0; i < 50; ++i) few[static_cast<std::size_t>(random() % (640 * 480))] = (i & 1) ? 3 : 12;
    Picture all_colours = few;  // every colour among the changed pixels: nothing is free
    for (int c = 0; c < 16; ++c)
        all_colours[static_cast<std::size_t>(479 * 640 + 600 + c)] = static_cast<std::uint8_t>(c ^ 5);
    Picture corner = all_colours;
    corner[639] = static_cast<std::uint8_t>(corner[639] ^ 1);
    // Changes scattered among runs of unchanged pixels of every length: the
    // code table fills and starts over in the middle of runs.
    Picture sparse = corner;
    for (std::size_t i = 0; i < sparse.size(); i += 1 + random() % 40)
        sparse[i] = static_cast<std::uint8_t>(random() % 15);  // colour 15 stays free

    const std::vector<Picture> pictures = {noise, runs, few, all_colours, corner, sparse};
    const std::vector<GifRect> rects = {{0, 0, 640, 480},  {0, 100, 640, 200}, {0, 0, 640, 480},
                                        {600, 479, 16, 1}, {639, 0, 1, 1},     {0, 0, 640, 480}};
    const auto frames = round_trip(pictures, rects);
    ASSERT_EQ(frames.size(), pictures.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(frames[i].picture == pictures[i]);
        EXPECT_EQ(frames[i].delay_cs, static_cast<int>(i + 4));
    }
}

}  // namespace
}  // namespace vgalab
