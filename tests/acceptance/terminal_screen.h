// What a terminal that shows images would show after the bytes a program
// wrote: a small model of the screen in pixels that follows cursor moves,
// clears, sixel images and kitty graphics images (PNG payloads). It trusts
// nothing of the program's own code: it is written from the protocols.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testkit {

class TerminalScreen {
public:
    TerminalScreen(int cols, int rows, int cell_width, int cell_height);

    // Takes more of the output; a sequence cut short waits for the rest.
    void feed(std::string_view bytes);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // The pixel at (x, y) as 0xRRGGBB (black where nothing was drawn).
    std::uint32_t pixel(int x, int y) const { return m_pixels[static_cast<std::size_t>(y) * m_width + x]; }

    // The last kitty image shown: its pixels as palette indices, where and over
    // how many cells it was placed.
    struct KittyImage {
        std::vector<std::uint8_t> indices;  // 640x480, empty if it did not decode to the palette
        int width = 0, height = 0;
        int id = 0, placement = 0;
        int cols = 0, rows = 0;  // c= and r=
        int col = 0, row = 0;    // the cursor's cell, from 0
    };
    const std::optional<KittyImage>& kitty() const { return m_kitty; }

    int sixel_images() const { return m_sixel_images; }
    int kitty_images() const { return m_kitty_images; }
    int kitty_erasures() const { return m_kitty_erasures; }
    int clears() const { return m_clears; }
    bool malformed() const { return m_malformed; }  // a sixel or kitty command it could not read

    // Where the cursor is (cell, from 0).
    int cursor_col() const { return m_col; }
    int cursor_row() const { return m_row; }

private:
    void csi(std::string_view params, char final_byte);
    void sixel(std::string_view body);
    void kitty(std::string_view body);

    int m_cols, m_rows, m_cell_width, m_cell_height, m_width, m_height;
    std::vector<std::uint32_t> m_pixels;
    std::string m_pending;
    int m_col = 0, m_row = 0;
    std::string m_kitty_payload;  // base64 chunks of an image still coming
    std::string m_kitty_keys;     // the keys of its first chunk
    std::optional<KittyImage> m_kitty;
    int m_sixel_images = 0, m_kitty_images = 0, m_kitty_erasures = 0, m_clears = 0;
    bool m_malformed = false;
};

// Decodes base64 (as kitty payloads carry it); nullopt when malformed.
std::optional<std::string> decode_base64(std::string_view text);

// A PNG in memory as palette indices (nullopt when it does not decode to
// exactly the 16 palette colours) and its size.
std::optional<std::vector<std::uint8_t>> decode_png_indices(std::string_view png, int& width, int& height);

}  // namespace testkit
