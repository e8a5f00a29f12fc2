/*
 * Hands over to run_program; main then returns 0 implicitly.
 */
#include "program.h"

int main() { run_program(); }
