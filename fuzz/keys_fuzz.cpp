// The terminal key decoder: whatever the bytes, every code is a byte value,
// every 0 is followed by its scan code, the end of input uses every byte, and
// bytes that arrive in two reads give the keys they give in one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "fuzz_check.h"

using vgalab::KeyQueue;

namespace {

std::vector<int> drain(KeyQueue& keys) {
    std::vector<int> codes;
    while (!keys.empty()) codes.push_back(keys.pop());
    return codes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte says where the bytes are split into two reads.
    const std::size_t split = data[0] % size;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    KeyQueue keys;
    const std::size_t used = vgalab::decode_terminal_keys(bytes.data(), bytes.size(), true, keys);
    FUZZ_CHECK(used == bytes.size(), "used %zu of %zu bytes at the end of input", used, bytes.size());
    const std::vector<int> once = drain(keys);
    for (std::size_t i = 0; i < once.size(); ++i) {
        FUZZ_CHECK(once[i] >= 0 && once[i] <= 255, "code %d", once[i]);
        if (once[i] == 0) {
            FUZZ_CHECK(i + 1 < once.size() && once[i + 1] != 0, "a 0 at %zu without its scan code", i);
            ++i;
        }
    }

    // Two reads: what the first leaves unused waits for the second.
    std::string pending = bytes.substr(0, split);
    const std::size_t first = vgalab::decode_terminal_keys(pending.data(), pending.size(), false, keys);
    FUZZ_CHECK(first <= pending.size(), "used %zu of %zu", first, pending.size());
    pending.erase(0, first);
    pending += bytes.substr(split);
    vgalab::decode_terminal_keys(pending.data(), pending.size(), true, keys);
    FUZZ_CHECK(drain(keys) == once, "split at %zu gives other keys", split);
    return 0;
}
