// The bytes of an animated GIF of the 640x480 16-colour screen: the file's
// start, one frame at a time (a rectangle of palette indices over the picture
// before it), and the trailer. Nothing here touches a file.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vgalab {

struct GifRect {
    int left = 0, top = 0, width = 0, height = 0;
};

class GifWriter {
public:
    static constexpr int width = 640;
    static constexpr int height = 480;

    GifWriter();

    // Header, the 16-colour palette and the loop-for-ever extension.
    static void start(std::vector<std::uint8_t>& out);

    // One frame: `rect` of `picture` (640 wide, palette indices 0..15) shown
    // for `delay` centiseconds, drawn over `before` (the picture the frames so
    // far add up to; null for the first frame). Pixels that stay as in
    // `before` are written in one transparent colour when a colour is free for
    // it (long runs of one code pack well); the decoded picture is the same.
    void frame(const std::uint8_t* picture, const std::uint8_t* before, GifRect rect, int delay,
               std::vector<std::uint8_t>& out);

    static void finish(std::vector<std::uint8_t>& out) { out.push_back(';'); }

private:
    // LZW image data of the rectangle (pixels as in `before` given as
    // `transparent` when that is >= 0), in sub-blocks, with the terminator.
    void compress(const std::uint8_t* picture, const std::uint8_t* before, GifRect rect, int transparent,
                  std::vector<std::uint8_t>& out);

    // The code table: child[code * 16 + pixel] is the code for code's string
    // followed by pixel, 0 when there is none yet.
    std::vector<std::uint16_t> m_child;
    // m_run_code[k]: the code for k pixels of the transparent colour.
    std::vector<std::uint16_t> m_run_code;
    std::vector<std::uint8_t> m_data;
    std::vector<std::uint8_t> m_codes;  // the packed codes, before they are cut into sub-blocks
};

}  // namespace vgalab
