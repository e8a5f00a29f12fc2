#include "console/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int> decode(const std::string& bytes, bool final = true) {
    vgalab::KeyQueue keys;
    vgalab::decode_terminal_keys(bytes.data(), bytes.size(), final, keys);
    std::vector<int> codes;
    while (!keys.empty()) codes.push_back(keys.pop());
    return codes;
}

TEST(TerminalKeys, Table) {
    const struct {
        const char* bytes;
        std::vector<int> codes;
    } cases[] = {
        {"a", {'a'}},
        {"\r", {13}},
        {"\x7f", {8}},
        {"\t", {9}},
        {"\x1b", {27}},
        {"\x1b[A", {0, 72}},
        {"\x1b[B", {0, 80}},
        {"\x1b[D", {0, 75}},
        {"\x1b[C", {0, 77}},
        {"\x1b[H", {0, 71}},
        {"\x1b[F", {0, 79}},
        {"\x1b[5~", {0, 73}},
        {"\x1b[6~", {0, 81}},
        {"\x1b[2~", {0, 82}},
        {"\x1b[3~", {0, 83}},
        {"\x1bOP", {0, 59}},
        {"\x1b[21~", {0, 68}},
        {"\x1bOA", {0, 72}},
        {"x\x1b[Ay", {'x', 0, 72, 'y'}},
        // F1..F10 in xterm's and the linux console's forms, and the other Home and End.
        {"\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
         {0, 59, 0, 60, 0, 61, 0, 62, 0, 63, 0, 64, 0, 65, 0, 66, 0, 67, 0, 68}},
        {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {0, 59, 0, 60, 0, 61, 0, 62, 0, 63}},
        {"\x1b[1~\x1b[4~\x1bOH\x1bOF", {0, 71, 0, 79, 0, 71, 0, 79}},
        {"\x1b[1;5A", {}},  // an unknown sequence is swallowed, not typed
        // Terminal answers that come late are not keys either.
        {"\x1b[?62;4;22cx\x1b[6;20;10t", {'x'}},
        {"a\x1b_Gi=31;OK\x1b\\b", {'a', 'b'}},
        {"\x1b_x", {27, '_', 'x'}},  // Alt+_ and x
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.codes) << c.bytes;
    // Ctrl+@ (Ctrl+Space) sends a NUL, which the PC gives as an extended key:
    // a lone 0 would take the next key for its scan code.
    EXPECT_EQ(decode(std::string("\0a\0", 3)), (std::vector<int>{0, 3, 'a', 0, 3}));
}

TEST(TerminalKeys, IncompleteSequenceWaitsForTheRest) {
    for (const std::string bytes : {"q\x1b[", "q\x1b_", "q\x1b_Gi=31;O", "q\x1b_Gi=31;OK\x1b"}) {
        vgalab::KeyQueue keys;
        EXPECT_EQ(vgalab::decode_terminal_keys(bytes.data(), bytes.size(), false, keys), 1u) << bytes;
        EXPECT_EQ(keys.size(), 1u);
    }
}

}  // namespace
