#include "console/format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace vgalab {

namespace {

// x (>= 0) plus half a unit of the sixth decimal, cut there: integer part and
// six decimals. NOTE: scaled before the half is added, because 0.0000005 has no
// exact binary form and adding it would cut a value lying exactly halfway
// (73228.4765625) downwards; a float times 10^6 is exact in a long double.
void round_six(long double x, std::uint64_t& whole, std::uint64_t& decimals) {
    const auto units = static_cast<std::uint64_t>(std::floor(x * 1000000.0L + 0.5L));
    whole = units / 1000000;
    decimals = units % 1000000;
}

void append_fixed(std::string& out, std::uint64_t whole, std::uint64_t decimals) {
    out += std::to_string(whole);
    if (decimals == 0) return;
    char buf[24];
    std::snprintf(buf, sizeof buf, "%06llu", static_cast<unsigned long long>(decimals));
    std::string digits = buf;
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    out += '.';
    out += digits;
}

}  // namespace

std::string format_float(double v) {
    if (std::isnan(v)) return "nan";
    std::string out;
    if (std::signbit(v) && v != 0) out += '-';
    const long double a = std::fabs(static_cast<long double>(v));
    if (std::isinf(v)) return out + "inf";
    if (a == 0) return "0";
    std::uint64_t whole, decimals;
    if (a >= 0.0001L && a < 16777216.0L) {
        round_six(a, whole, decimals);
        append_fixed(out, whole, decimals);
        return out;
    }
    int exponent = static_cast<int>(std::floor(std::log10(a)));
    long double mantissa = a / std::pow(10.0L, exponent);
    if (mantissa < 1) mantissa *= 10, --exponent;
    round_six(mantissa, whole, decimals);
    if (whole >= 10) {
        ++exponent;
        round_six(mantissa / 10, whole, decimals);
    }
    append_fixed(out, whole, decimals);
    char buf[16];
    std::snprintf(buf, sizeof buf, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    out += buf;
    return out;
}

char* format_integer(long long value, char* buf, std::size_t size, int radix) {
    if (!buf || size == 0) return buf;
    if (radix < 2 || radix > 36) radix = 10;
    char digits[72];
    std::size_t n = 0;
    unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        const auto d = static_cast<int>(magnitude % static_cast<unsigned>(radix));
        digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        magnitude /= static_cast<unsigned>(radix);
    } while (magnitude);
    if (value < 0) digits[n++] = '-';
    std::size_t out = 0;
    while (n > 0 && out + 1 < size) buf[out++] = digits[--n];
    buf[out] = '\0';
    return buf;
}

}  // namespace vgalab
