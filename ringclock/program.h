// The program from start to end: the start prompt, the ring of two objects
// added a second and two seconds in, and the final prompt.
#pragma once

void run_program();
