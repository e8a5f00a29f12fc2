// The ten-point rose: points evenly spaced on a circle, every point joined to
// every point.
#pragma once

namespace rosette {

constexpr int points = 10;

// x[i], y[i]: point i at i * 36 degrees about (x_center, y_center), clockwise on
// the screen from the right-most point. The angle goes to radians with the
// constant 3.14159 and each coordinate is truncated toward zero, so the figure
// is one pixel out of mirror symmetry.
void place(int (&x)[points], int (&y)[points], int x_center, int y_center, int rad);

// line(x[i], y[i], x[j], y[j]) for every i and, inside, every j: 100 calls,
// each chord twice and each point once on its own.
void join(const int (&x)[points], const int (&y)[points]);

}  // namespace rosette
