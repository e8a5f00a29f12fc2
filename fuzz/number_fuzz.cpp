// The console's integer reader against the C library's strtoll (base 0): the
// same value and the same end wherever strtoll reads without overflow, "out of
// range" where it overflows or the value is outside the variable's type, and
// "none" where strtoll converts nothing.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "console/number.h"
#include "fuzz_check.h"

using vgalab::parse_integer;
using vgalab::ParsedNumber;

namespace {

void check(const std::string& text, long long min, long long max) {
    const ParsedNumber ours = parse_integer(text, min, max);
    errno = 0;
    char* end = nullptr;
    const long long theirs = std::strtoll(text.c_str(), &end, 0);
    const auto their_end = static_cast<std::size_t>(end - text.c_str());
    if (their_end == 0) {
        FUZZ_CHECK(ours.status == ParsedNumber::Status::none, "'%s' read as a number", text.c_str());
        return;
    }
    FUZZ_CHECK(ours.status != ParsedNumber::Status::none, "'%s' not read (strtoll: %lld)", text.c_str(), theirs);
    FUZZ_CHECK(ours.end == their_end, "'%s' ends at %zu, strtoll at %zu", text.c_str(), ours.end, their_end);
    if (errno == ERANGE || theirs < min || theirs > max) {
        FUZZ_CHECK(ours.status == ParsedNumber::Status::out_of_range, "'%s' in [%lld, %lld]", text.c_str(), min, max);
    } else {
        FUZZ_CHECK(ours.status == ParsedNumber::Status::ok && ours.value == theirs, "'%s': %lld, strtoll %lld",
                   text.c_str(), ours.value, theirs);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // strtoll skips leading white space and stops at a NUL; the reader is
    // handed text after its white space, and sees the NUL as a non-digit.
    const auto nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    const auto first = text.find_first_not_of(" \t\n\v\f\r");
    text.erase(0, first == std::string::npos ? text.size() : first);
    check(text, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max());
    check(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    check(text, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
    return 0;
}
