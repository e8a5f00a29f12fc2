// A last-in, first-out store of 16-bit values whose capacity is fixed when it is
// built. Both maze walkers keep two of them, one for columns and one for rows.
#pragma once

#include <cstdint>
#include <memory>

class Stack {
public:
    // Allocates room for size values; a negative size gives a stack of no room.
    explicit Stack(int size);

    int full() const;   // 1 when it holds its capacity, else 0
    int empty() const;  // 1 when it holds nothing, else 0

    // On a full stack: prints "stack full" and drops the value.
    void push(int data);
    // On an empty stack: prints "stack is empty" and returns -1.
    int pop();

private:
    std::int16_t maxsize;
    std::unique_ptr<std::int16_t[]> dat;
    std::int16_t top;
};
