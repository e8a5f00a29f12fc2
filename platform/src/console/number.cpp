#include "console/number.h"

#include <limits>

namespace vgalab {

namespace {

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

}  // namespace

ParsedNumber parse_integer(std::string_view s, long long min, long long max) {
    ParsedNumber result;
    std::size_t p = 0;
    bool negative = false;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) negative = s[p++] == '-';
    unsigned base = 10;
    if (p < s.size() && s[p] == '0') {
        base = 8;
        if (p + 2 < s.size() && (s[p + 1] == 'x' || s[p + 1] == 'X') && digit_value(s[p + 2]) < 16) {
            base = 16;
            p += 2;
        }
    }
    const std::size_t first = p;
    // The magnitude saturates instead of wrapping, so that a long run of
    // digits can never come round to a small value.
    constexpr unsigned long long most = std::numeric_limits<unsigned long long>::max();
    unsigned long long magnitude = 0;
    bool overflow = false;
    for (; p < s.size() && static_cast<unsigned>(digit_value(s[p])) < base; ++p) {
        const auto digit = static_cast<unsigned>(digit_value(s[p]));
        if (overflow || magnitude > (most - digit) / base) overflow = true;
        else magnitude = magnitude * base + digit;
    }
    if (p == first) return result;
    result.end = p;
    // The largest magnitudes the bounds allow, in unsigned arithmetic so that
    // -LLONG_MIN has a value.
    const unsigned long long upper = max < 0 ? 0 : static_cast<unsigned long long>(max);
    const unsigned long long lower = min > 0 ? 0 : 0ULL - static_cast<unsigned long long>(min);
    const bool fits = !overflow && (negative ? magnitude <= lower : magnitude <= upper);
    const long long value = negative ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);
    if (!fits || value < min || value > max) {
        result.status = ParsedNumber::Status::out_of_range;
        return result;
    }
    result.status = ParsedNumber::Status::ok;
    result.value = value;
    return result;
}

}  // namespace vgalab
