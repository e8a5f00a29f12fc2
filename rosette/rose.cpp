/*
 * Computes the ten points into the caller's arrays, which join only reads, so place must run
 * first.
 */
#include "rose.h"

#include <cmath>

#include "graphics.h"

namespace rosette {

void place(int (&x)[points], int (&y)[points], int x_center, int y_center, int rad) {
    for (int i = 0; i < points; i++) {
        int degrees = i * 36;
        double angle = degrees * 3.14159 / 180;
        // The centre is added before the cast: for i = 3, 360 - 30.9 = 329.1 gives 329.
        x[i] = static_cast<int>(rad * std::cos(angle) + x_center);
        y[i] = static_cast<int>(rad * std::sin(angle) + y_center);
    }
}

void join(const int (&x)[points], const int (&y)[points]) {
    for (int i = 0; i < points; i++)
        for (int j = 0; j < points; j++) dos::line(x[i], y[i], x[j], y[j]);
}

}  // namespace rosette
