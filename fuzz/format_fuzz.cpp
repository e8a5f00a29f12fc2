// Number formatting against references built another way: floating values
// from their exact decimal expansion (the C library prints every digit of a
// double), integers from std::to_chars.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "console/format.h"
#include "fuzz_check.h"

namespace {

// Six decimals of the digit string `digits` (the first `whole` of them before
// the point), plus half of the sixth decimal's unit: up when the seventh
// decimal is 5 or more. Then trailing zeros and a bare point go.
std::string six_decimals(std::string digits, std::size_t whole) {
    digits.resize(whole + 7, '0');
    const bool up = digits.back() >= '5';
    digits.pop_back();
    if (up) {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            ++whole;
        } else {
            ++digits[i - 1];
        }
    }
    std::string out = digits.substr(0, whole) + "." + digits.substr(whole);
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out;
}

std::string reference_float(double v) {
    if (std::isnan(v)) return "nan";
    const std::string sign = std::signbit(v) && v != 0 ? "-" : "";
    if (std::isinf(v)) return sign + "inf";
    if (v == 0) return "0";
    static char exact[1500];
    std::snprintf(exact, sizeof exact, "%.1100f", std::fabs(v));
    const std::string text = exact;
    const std::size_t point = text.find('.');
    const std::string digits = text.substr(0, point) + text.substr(point + 1);
    const double a = std::fabs(v);
    if (a >= 0.0001 && a < 16777216.0) {
        // Leading zeros of the integer part ("0") do no harm to the value.
        std::string fixed = six_decimals(digits, point);
        return sign + fixed;
    }
    // One digit before the point: the exponent is where the first digit stands.
    const std::size_t first = digits.find_first_not_of('0');
    int exponent = static_cast<int>(point) - 1 - static_cast<int>(first);
    std::string mantissa = six_decimals(digits.substr(first), 1);
    if (mantissa.size() >= 2 && mantissa[0] == '1' && mantissa[1] == '0') {  // 9.9999995 came to 10
        mantissa = "1";
        ++exponent;
    }
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    return sign + mantissa + tail;
}

void check_float(double v) {
    const std::string ours = vgalab::format_float(v);
    const std::string theirs = reference_float(v);
    FUZZ_CHECK(ours == theirs, "%.17g: '%s', reference '%s'", v, ours.c_str(), theirs.c_str());
}

void check_integer(long long value, std::size_t size, int radix) {
    char full[80];
    const int base = radix < 2 || radix > 36 ? 10 : radix;
    const auto r = std::to_chars(full, full + sizeof full, value, base);
    const std::string theirs(full, static_cast<std::size_t>(r.ptr - full));
    // A buffer of exactly `size` bytes, so that a write past it is seen.
    const auto buf = std::make_unique<char[]>(size);
    vgalab::format_integer(value, buf.get(), size, radix);
    const std::string ours(buf.get());
    FUZZ_CHECK(ours == theirs.substr(0, size - 1), "%lld in radix %d into %zu bytes: '%s', reference '%s'", value,
               radix, size, ours.c_str(), theirs.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    std::uint32_t bits32;
    std::uint64_t bits64;
    std::memcpy(&bits32, data, 4);
    std::memcpy(&bits64, data, 8);
    float f;
    double d;
    std::memcpy(&f, &bits32, 4);
    std::memcpy(&d, &bits64, 8);
    check_float(f);  // the programs print floats
    check_float(d);
    long long value;
    std::memcpy(&value, data, 8);
    const std::size_t buffer = size > 8 ? data[8] % 72 + 1 : 40;
    const int radix = size > 9 ? data[9] % 40 : 10;
    check_integer(value, buffer, radix);
    return 0;
}
