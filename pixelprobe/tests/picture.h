// What the finished probe shows, checked on any 640x480 picture of palette
// indices: the in-process surface and a snapshot of the real program alike.
#pragma once

#include <string>
#include <vector>

namespace pixelprobe::picture {

// One line of text per pixel that is not as the probe leaves it.
template <class PixelAt>
std::vector<std::string> faults(PixelAt pixel_at) {
    std::vector<std::string> found;
    auto expect = [&](int x, int y, int colour, const char* what) {
        int got = pixel_at(x, y);
        if (got != colour && found.size() < 20)
            found.push_back(std::string(what) + " (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                            std::to_string(got) + ", expected " + std::to_string(colour));
    };

    // The probed column: black above row 20, white from 20 to 299 but for the
    // circle's top at 95, black again from 300.
    for (int y = 0; y < 480; y++) expect(300, y, y < 20 || y >= 300 ? 0 : y == 95 ? 1 : 15, "column 300");

    // The horizontal line keeps its white except where the circle crosses it;
    // its middle stays white because a circle leaves its centre alone.
    for (int x = 0; x < 640; x++) expect(x, 100, x < 100 || x > 500 ? 0 : x == 295 || x == 305 ? 1 : 15, "row 100");

    // The circle's own extreme points: three blue, the bottom one painted over
    // by the probe after the circle was drawn.
    expect(295, 100, 1, "circle left");
    expect(305, 100, 1, "circle right");
    expect(300, 95, 1, "circle top");
    expect(300, 105, 15, "circle bottom");

    // Nothing else: off the column and the row, only the circle's box holds
    // colour, and only blue.
    bool any_blue = false;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            if (x == 300 || y == 100) continue;
            bool in_box = x >= 295 && x <= 305 && y >= 95 && y <= 105;
            int c = pixel_at(x, y);
            if (in_box && c == 1) any_blue = true;
            else expect(x, y, 0, in_box ? "inside the circle's box" : "background");
        }
    if (!any_blue) found.push_back("no blue circle outline off the column and the row");
    return found;
}

}  // namespace pixelprobe::picture
