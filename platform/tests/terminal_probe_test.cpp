/*
 * Checks three decisions about a terminal's replies: which bytes are answers and which are keys,
 * when an incomplete sequence has to wait, and which display mode follows. The first two tests
 * hand raw bytes to take_answers and read back the Answers fields, the typed bytes and the number
 * consumed. The last fills Answers by hand and passes them to choose, so it depends on no parsing.
 */
#include <gtest/gtest.h>

#include <string>

#include "screen/terminal_probe.h"

namespace vgalab {
namespace {

using terminal_probe::Answers;

TEST(TerminalProbe, TakesAnswersAndLeavesKeys) {
    struct Case {
        const char* name;
        std::string bytes;
        bool kitty, sixel, attributes;
        int cell_width, cell_height, area_width, graphics_width;
        std::string typed;
    };
    // Sizes arrive height first: 6;20;10t gives cell_height 20 and cell_width 10, and 4;480;800t
    // gives area_width 800. A 4 among the attributes is enough for sixel, as in ?62;4c, while
    // ?62;22c leaves it false. Sequences that are no answer come back in typed unchanged.
    const Case cases[] = {
        {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;22c", true, false, true, 10, 20, 0, 0, ""},
        {"kitty refusing", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62c", false, false, true, 0, 0, 0, 0, ""},
        {"sixel", "\x1b[4;480;800t\x1b[?2;0;1000;1000S\x1b[?64;1;4;6c", false, true, true, 0, 0, 800, 1000, ""},
        {"graphics query refused", "\x1b[?2;3;0S\x1b[?1;2c", false, false, true, 0, 0, 0, 0, ""},
        {"keys among answers", "a\x1b[A\x1b[?62;4c q", false, true, true, 0, 0, 0, 0, "a\x1b[A q"},
        {"no answers", "xyz\r", false, false, false, 0, 0, 0, 0, "xyz\r"},
        {"other sequences", "\x1b_X\x1b[5~\x1b[6;5H", false, false, false, 0, 0, 0, 0, "\x1b_X\x1b[5~\x1b[6;5H"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Answers answers;
        std::string typed;
        EXPECT_EQ(terminal_probe::take_answers(c.bytes, false, answers, typed), c.bytes.size());
        EXPECT_EQ(answers.kitty, c.kitty);
        EXPECT_EQ(answers.sixel, c.sixel);
        EXPECT_EQ(answers.device_attributes, c.attributes);
        EXPECT_EQ(answers.cell_width, c.cell_width);
        EXPECT_EQ(answers.cell_height, c.cell_height);
        EXPECT_EQ(answers.area_width, c.area_width);
        EXPECT_EQ(answers.graphics_width, c.graphics_width);
        EXPECT_EQ(typed, c.typed);
    }
}

TEST(TerminalProbe, AnAnswerCutShortWaitsUnlessItIsTheEnd) {
    // Each tail breaks off inside a sequence, the last one lacking only the backslash that would
    // complete a kitty reply.
    for (const std::string tail : {"\x1b", "\x1b[", "\x1b[?62;", "\x1b_Gi=31;O", "\x1b_Gi=31;OK\x1b"}) {
        SCOPED_TRACE(tail);
        const std::string bytes = "k" + tail;
        Answers answers;
        std::string typed;
        // Only the k is consumed, so a caller can keep the tail and offer it again with more
        // bytes.
        EXPECT_EQ(terminal_probe::take_answers(bytes, false, answers, typed), 1u);
        EXPECT_EQ(typed, "k");
        typed.clear();
        EXPECT_EQ(terminal_probe::take_answers(bytes, true, answers, typed), bytes.size());
        EXPECT_EQ(typed, bytes);  // never answered: the bytes were keys
        EXPECT_FALSE(answers.device_attributes || answers.kitty);
    }
}

TEST(TerminalProbe, ChoosesKittyThenSixelThenBlocks) {
    Answers kitty, sixel, both, none;
    kitty.kitty = true;
    sixel.sixel = true;
    both.kitty = both.sixel = true;
    struct Case {
        TerminalMode setting;
        bool multiplexer;
        const Answers& answers;
        TerminalMode expected;
    };
    // A named setting wins outright: sixel stays sixel under a multiplexer with no answers.
    // Automatic gives blocks under a multiplexer even when both graphics answers came.
    const Case cases[] = {
        {TerminalMode::automatic, false, both, TerminalMode::kitty},
        {TerminalMode::automatic, false, kitty, TerminalMode::kitty},
        {TerminalMode::automatic, false, sixel, TerminalMode::sixel},
        {TerminalMode::automatic, false, none, TerminalMode::blocks},
        {TerminalMode::automatic, true, both, TerminalMode::blocks},
        {TerminalMode::sixel, true, none, TerminalMode::sixel},
        {TerminalMode::kitty, false, sixel, TerminalMode::kitty},
        {TerminalMode::blocks, false, both, TerminalMode::blocks},
    };
    for (const auto& c : cases)
        EXPECT_EQ(terminal_probe::choose(c.setting, c.multiplexer, c.answers), c.expected)
            << static_cast<int>(c.setting) << " " << c.multiplexer;
}

}  // namespace
}  // namespace vgalab
