/*
 * Keeps top as the index of the newest value, -1 when there is none, so a stack of no room has top
 * equal to maxsize - 1 and is both empty and full.
 */
#include "stack.h"

#include "console.h"

Stack::Stack(int size)
    : maxsize(static_cast<std::int16_t>(size < 0 ? 0 : size)),
      dat(new std::int16_t[static_cast<std::size_t>(maxsize)]),
      top(-1) {}

int Stack::full() const { return top == maxsize - 1 ? 1 : 0; }

int Stack::empty() const { return top < 0 ? 1 : 0; }

void Stack::push(int data) {
    if (full()) {
        dos::cout << "stack full\n";
        return;
    }
    ++top;
    dat[top] = static_cast<std::int16_t>(data);
}

int Stack::pop() {
    if (empty()) {
        dos::cout << "stack is empty"
                  << "\n";
        return -1;
    }
    return dat[top--];
}
