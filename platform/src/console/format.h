// Number to text, the old run-time library's way.
#pragma once

#include <cstddef>
#include <string>

namespace vgalab {

// Precision 6: 0 is "0"; for 0.0001 <= |v| < 2^24 the magnitude plus 0.0000005
// cut after the sixth decimal, trailing zeros and a bare point dropped; other
// values scaled to one digit before the point, the same way, then "e", the
// exponent's sign and at least two digits. "-" before negatives.
std::string format_float(double v);

// value in `radix` (2..36, lower-case digits), "-" before negatives, into buf
// of `size` bytes, NUL-terminated; a text that does not fit is cut to fit.
char* format_integer(long long value, char* buf, std::size_t size, int radix);

}  // namespace vgalab
