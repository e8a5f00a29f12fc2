// The baseline of the start-up figures: a plain C++ hello world, built with the
// same compiler, flags and standard library as the programs.
#include <iostream>

int main() {
    std::cout << "hello, world\n";
    return 0;
}
