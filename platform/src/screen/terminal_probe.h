// Asking the terminal what it can show: the kitty graphics query, the size
// reports and the device attributes (which list sixel), answered on standard
// input. The device attributes go last: every terminal answers them, and in
// order, so their answer means that no other answer is still coming.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "screen/display.h"

namespace vgalab {

namespace terminal_probe {

struct Answers {
    bool kitty = false;                           // the kitty graphics query was answered OK
    bool sixel = false;                           // the device attributes list sixel (4)
    bool device_attributes = false;               // they were answered at all
    int cell_width = 0, cell_height = 0;          // CSI 16 t
    int area_width = 0, area_height = 0;          // CSI 14 t: the text area in pixels
    int graphics_width = 0, graphics_height = 0;  // the largest sixel image (XTSMGRAPHICS)
};

// The queries to send; the kitty query only when kitty graphics may be chosen.
std::string queries(bool ask_kitty, bool ask_sixel);

// Takes the answers out of `bytes` into `answers`; what is not an answer (keys
// typed meanwhile) is appended to `typed`. Returns how many bytes it used: an
// answer cut short at the end is left for more unless `final` is set, when it
// is taken as typed.
std::size_t take_answers(std::string_view bytes, bool final, Answers& answers, std::string& typed);

// Sends the queries on `out` and reads answers from `in` until the device
// attributes arrive or timeout_ms has passed. The terminal must be in raw mode.
Answers ask(int in, int out, const std::string& queries, int timeout_ms, std::string& typed);

// True inside tmux or screen, which mostly drop images.
bool inside_multiplexer();

// The mode to draw in: the one `setting` names, or for automatic the best the
// answers allow (kitty, then sixel, then blocks), blocks inside a multiplexer.
TerminalMode choose(TerminalMode setting, bool multiplexer, const Answers& answers);

}  // namespace terminal_probe

}  // namespace vgalab
