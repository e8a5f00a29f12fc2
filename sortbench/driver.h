// The benchmark's steps around the sorts: the data file, the output file and
// the timing of one sort. Each file step opens, uses and closes its file; on a
// failure it names the file and the reason on standard error and returns false,
// and the caller stops.
#pragma once

#include <cstdint>
#include <cstdio>

extern std::FILE* fp;       // the file being written or read; one at a time
extern std::int32_t start;  // clock reading just before a timed sort
extern std::int32_t end;    // clock reading just after it
extern char any1[8];        // data file name as typed, at most 7 characters

// Writes max numbers from dos::rand() to the file, one "%d\n" per line.
bool writedata(const char* name);

// Reads the file into list from index 0, in file order. Reading stops at the end
// of the file, at a word that is not a number, or when list is full; elements
// beyond those read keep their contents.
bool readdata(const char* name);

// Reads numbers as "%d\n" does (white space, an optional sign, decimal digits)
// from `in` into list from index 0, stopping as readdata does; returns how
// many were read. A value outside 16 bits is kept as its low 16 bits, as it
// always was; the first one is reported on standard error with its line, once
// for each `name`.
int readlist(std::FILE* in, const char* name);

// Writes the whole of list to the file, one "%d\n" per line.
bool writelist(const char* name);

// Times sort(first, last) on the clock: ticks between the readings / 18.2.
float timesort(void (*sort)(int, int), int first, int last);

// Reports on standard error that no file name could be read.
void nofilename();
