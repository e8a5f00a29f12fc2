#include "point.h"

#include <cmath>

point::point(std::int16_t xnew, std::int16_t ynew) : x(xnew), y(ynew) {}

std::int16_t point::getx() { return x; }

std::int16_t point::gety() { return y; }

float point::finddist(point a, point b) {
    // The sum of squares is formed exactly (up to 2 * 65535^2), so points far
    // apart get their true distance rather than a 16-bit overflow.
    std::int64_t dx = b.x - a.x;
    std::int64_t dy = b.y - a.y;
    float temp = static_cast<float>(dx * dx + dy * dy);
    return static_cast<float>(std::sqrt(static_cast<double>(temp)));
}
