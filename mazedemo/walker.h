// The walk of mazedemo, callable on a grid whose walls were set directly.
#pragma once

#include "table.h"

// The walker's column and row during the walk; the loop counters and the random
// draw while the grid is set up.
extern int i;
extern int j;

// Twenty random draws of a wall cell; a cell drawn twice stays one wall.
void makewalls(table& tb);

// Walks from (0, 7) to (7, 0), moving up or right, trying first the direction of
// its last forward move, stepping back when stuck, with a 500 ms pause after each
// turn. Draws the outcome; true when the finish was reached.
bool walk(table& tb);
