// The bridge to the page a program runs in (web build only). The page script
// (web/page.js) defines `vgalabPage`: it keeps the keys typed on the page,
// draws the canvas and shows the console. Waiting calls hand control to the
// browser until their promise settles (Asyncify).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vgalab::page {

// Moves up to `size` key codes typed on the page into `codes`, one byte each
// (cursor and function keys already as 0 and the scan code); how many it moved.
std::size_t take_keys(char* codes, std::size_t size);

// Hands control to the browser until a key is waiting or timeout_ms have
// passed (negative: until a key comes).
void wait_for_key(int timeout_ms);

// Hands control to the browser for its pending work, and back at once.
void yield();

// Hands control to the browser for `ms` milliseconds.
void sleep_ms(int ms);

// The graphics screen on the page: the canvas shown in place of the console,
// its pixels from 640x480 palette indices, then the console again.
bool open_screen();
void show_screen(const std::uint8_t* indices);
void close_screen();

}  // namespace vgalab::page
