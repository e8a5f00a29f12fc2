// sortbench's reading of a data file, against a reading done another way: the
// numbers that "%d\n" takes from the front of the file, in order, each kept
// as its low 16 bits, at most 29000 of them, and the elements after them
// untouched.
#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver.h"
#include "fuzz_check.h"
#include "sort.h"

namespace {

struct Expected {
    std::vector<std::int16_t> values;
};

// Words separated by white space, each read with strtol as far as it is a
// number; the first word that does not start as one ends the data.
Expected reference(const std::string& text) {
    Expected e;
    std::size_t p = 0;
    while (e.values.size() < static_cast<std::size_t>(max)) {
        while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
        std::size_t q = p;
        if (q < text.size() && (text[q] == '+' || text[q] == '-')) ++q;
        if (q >= text.size() || !std::isdigit(static_cast<unsigned char>(text[q]))) break;
        std::size_t end = q;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        const std::string word = text.substr(p, end - p);
        const long value = std::strtol(word.c_str(), nullptr, 10);  // saturates at the ends of long
        e.values.push_back(static_cast<std::int16_t>(static_cast<int>(value)));
        p = end;
    }
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Expected expected = reference(text);
    std::fill(std::begin(list), std::end(list), std::int16_t{12345});
    std::FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (!in) return 0;  // fmemopen refuses an empty buffer on some systems
    const int read = readlist(in, "fuzz");
    std::fclose(in);
    FUZZ_CHECK(read == static_cast<int>(expected.values.size()), "read %d numbers, reference %zu", read,
               expected.values.size());
    for (int i = 0; i < read; ++i)
        FUZZ_CHECK(list[i] == expected.values[static_cast<std::size_t>(i)], "list[%d] = %d, reference %d", i, list[i],
                   expected.values[static_cast<std::size_t>(i)]);
    for (int i = read; i < max; ++i) FUZZ_CHECK(list[i] == 12345, "list[%d] changed beyond the numbers read", i);
    return 0;
}
