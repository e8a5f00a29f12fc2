// The dialogue, the wall placement and the walk of mazeplan, each callable on its
// own so that a walk can be run on a grid whose walls were set directly.
#pragma once

#include "table.h"

// The walker's column and row during the walk; the loop counters and the random
// draw while the grid is set up.
extern int i;
extern int j;

// Each question returns false when input has ended before it was answered. An
// answer that is not a number, or not a 16-bit one, is reported and asked again.
bool asknumber(const char* prompt, int& value);
bool askchar(const char* prompt, char& value);
// Columns and rows: each at least 1, and cells the 16-bit cell count can hold.
bool asksize(int& col, int& row);

// Places `wall` walls on a grid whose cells are all free: drawn at random when
// conf is 'y' or 'Y', else asked for one by one (row and column counted from 1).
bool placewalls(table& tb, int wall, char conf);

// Walks from the bottom-left cell to the top-right one, moving up or right and
// stepping back when stuck, with a 100 ms pause after each turn. Draws the
// outcome; true when the finish was reached.
bool walk(table& tb);

// Closes the graphics screen, says that input has ended and gives the exit status.
int inputended();
