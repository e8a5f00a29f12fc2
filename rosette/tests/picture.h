// What the finished rose shows, checked on any 640x480 picture of palette
// indices: the in-process surface and a snapshot of the real program alike.
#pragma once

#include <string>
#include <vector>

namespace rosette::picture {

struct Point {
    int x;
    int y;
};

inline constexpr Point expected_points[10] = {
    {460, 180}, {440, 238}, {390, 275}, {329, 275}, {279, 238},
    {260, 180}, {279, 121}, {329, 84},  {390, 84},  {440, 121},
};

// The chords whose end points share a row or a column, so that every pixel of
// them is known whatever the line algorithm: 0-5, 2-3 and 7-8 across, 1-9 and
// 4-6 down.
struct Span {
    int x1, y1, x2, y2;
};
inline constexpr Span straight_chords[] = {
    {260, 180, 460, 180}, {329, 275, 390, 275}, {329, 84, 390, 84}, {440, 121, 440, 238}, {279, 121, 279, 238},
};

// One line of text per pixel that is not as the rose leaves it.
template <class PixelAt>
std::vector<std::string> faults(PixelAt pixel_at) {
    std::vector<std::string> found;
    auto expect = [&](int x, int y, int colour, const char* what) {
        int got = pixel_at(x, y);
        if (got != colour && found.size() < 20)
            found.push_back(std::string(what) + " (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                            std::to_string(got) + ", expected " + std::to_string(colour));
    };
    for (const Point& p : expected_points) expect(p.x, p.y, 15, "point");
    for (const Span& s : straight_chords)
        for (int y = s.y1; y <= s.y2; y++)
            for (int x = s.x1; x <= s.x2; x++) expect(x, y, 15, "straight chord");
    // Every chord lies inside the points' bounding box, and the lines are white on black.
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            bool inside = x >= 260 && x <= 460 && y >= 84 && y <= 275;
            if (!inside) expect(x, y, 0, "outside the rose");
            else if (int c = pixel_at(x, y); c != 0 && c != 15) expect(x, y, 15, "inside the rose");
        }
    return found;
}

}  // namespace rosette::picture
