// The array the benchmark sorts, and the two sorts it compares: quicksort with a
// median-of-three pivot that hands short ranges to insertion sort, and insertion
// sort alone. A range is given by its first and last index, both included; it
// is empty when the last is below the first.
#pragma once

#include <cstdint>

inline constexpr int max = 29000;

// 16-bit values, as the benchmark has always sorted them; zeros at start.
extern std::int16_t list[max];

// Sorts list[min1..max1] ascending by insertion. Reads nothing below list[min1].
void insertion(int min1, int max1);

// Orders three elements (three different indexes): list[x] <= list[y] <= list[z].
void sorthree(int x, int y, int z);

// Sorts list[min2..max2] ascending. Ranges of up to 10 elements go to insertion.
void quicksort(int min2, int max2);
