// A point with two 16-bit integer coordinates, and the distance between two points.
#pragma once

#include <cstdint>

class point {
    std::int16_t x;
    std::int16_t y;

public:
    point(std::int16_t xnew, std::int16_t ynew);
    std::int16_t getx();
    std::int16_t gety();
    // Distance between a and b; reads nothing of the point it is called on.
    float finddist(point a, point b);
};
