// The integer reader of console input, on its own so that it can be checked
// against the C library's strtoll.
#pragma once

#include <cstddef>
#include <string_view>

namespace vgalab {

struct ParsedNumber {
    enum class Status { ok, none, out_of_range };
    Status status = Status::none;
    long long value = 0;  // when ok
    std::size_t end = 0;  // just past the digits read (0 when none)
};

// Reads an integer at the start of `text` (no white space skipped): an
// optional sign, then octal digits after a leading 0, hexadecimal after 0x or
// 0X (when a hexadecimal digit follows), else decimal, as far as the digits
// go. Out of range when the value is below `min` or above `max`, however many
// digits it has; none when there is no digit.
ParsedNumber parse_integer(std::string_view text, long long min, long long max);

}  // namespace vgalab
