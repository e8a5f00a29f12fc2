/*
 * Replays the bytes a program sends to its terminal and keeps the resulting picture for tests to
 * inspect. feed() buffers the bytes, cuts them into escape sequences and hands complete ones to
 * csi(), sixel() or kitty(). csi() moves the cursor cell, which both image handlers then read as
 * the place of their image. sixel() paints straight into m_pixels, while kitty() gathers chunks,
 * decodes them through decode_base64() and decode_png_indices(), and keeps the latest image apart
 * in m_kitty. Image commands that can't be read set m_malformed, which stays set from then on.
 */
#include "terminal_screen.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>

#include "testkit.h"

namespace testkit {

namespace {

// An empty field counts as 0, so ";5" gives {0, 5} and "5;" gives {5, 0}. Empty text gives an
// empty list, which callers tell apart from a lone 0. Characters other than digits and ';' are
// skipped.
std::vector<int> parameters(std::string_view text) {
    std::vector<int> out;
    int value = 0;
    bool any = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            any = true;
        } else if (c == ';') {
            out.push_back(any ? value : 0);
            value = 0;
            any = false;
        }
    }
    if (any || !out.empty()) out.push_back(any ? value : 0);
    return out;
}

}  // namespace

// Shifts in six bits per character and emits a byte once eight are waiting. For "TWE=", T and W
// give 12 bits, so 'M' goes out and 4 bits stay; E makes 10, so 'a' goes out and the last 2 are
// dropped. Empty text decodes to an empty string, not nullopt.
std::optional<std::string> decode_base64(std::string_view text) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    std::size_t padding = 0;
    for (const char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        else if (c == '=') {
            ++padding;
            continue;
        } else return std::nullopt;
        if (padding > 0) return std::nullopt;  // data after padding
        // Bits already emitted are not cleared: they drift out at the top, which is well defined
        // for unsigned, and the 0xFF mask below hides them.
        buffer = buffer << 6 | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    if ((text.size() % 4) != 0 || padding > 2) return std::nullopt;
    return out;
}

// Matches each pixel exactly against the palette, so one foreign colour rejects the whole image.
// width and height are set once the header is read, even if a later step returns nullopt.
std::optional<std::vector<std::uint8_t>> decode_png_indices(std::string_view png, int& width, int& height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return std::nullopt;
    // Must be set before PNG_IMAGE_SIZE and the final read, which both depend on it; RGB means
    // three bytes a pixel, as the 3 * i indexing below expects.
    image.format = PNG_FORMAT_RGB;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return std::nullopt;
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const std::uint32_t c = std::uint32_t{rgb[3 * i]} << 16 | std::uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
        const auto* found = std::find(std::begin(palette), std::end(palette), c);
        if (found == std::end(palette)) return std::nullopt;
        indices[i] = static_cast<std::uint8_t>(found - std::begin(palette));
    }
    return indices;
}

// m_pixels is sized from m_width and m_height, so those must stay declared before it in the class.
TerminalScreen::TerminalScreen(int cols, int rows, int cell_width, int cell_height)
    : m_cols(cols),
      m_rows(rows),
      m_cell_width(cell_width),
      m_cell_height(cell_height),
      m_width(cols * cell_width),
      m_height(rows * cell_height),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), 0) {}

// i passes only text and complete sequences. A break leaves it at the ESC of an unfinished one,
// which the erase at the end keeps, to be scanned again from its start on the next call.
void TerminalScreen::feed(std::string_view bytes) {
    m_pending.append(bytes);
    std::size_t i = 0;
    const std::string& s = m_pending;
    while (i < s.size()) {
        if (s[i] != '\x1b') {
            ++i;  // text: the modes tested here draw none
            continue;
        }
        if (i + 1 >= s.size()) break;
        const char kind = s[i + 1];
        if (kind == '[') {
            std::size_t j = i + 2;
            while (j < s.size() && !(s[j] >= 0x40 && s[j] <= 0x7e)) ++j;
            if (j >= s.size()) break;
            // The handlers get views into m_pending, so they must not change it; it is trimmed
            // only after the loop.
            csi(std::string_view(s).substr(i + 2, j - i - 2), s[j]);
            i = j + 1;
        } else if (kind == 'P' || kind == '_') {
            const std::size_t end = s.find("\x1b\\", i + 2);
            if (end == std::string::npos) break;
            const std::string_view body = std::string_view(s).substr(i + 2, end - i - 2);
            if (kind == 'P') sixel(body);
            else kitty(body);
            i = end + 2;
        } else {
            i += 2;
        }
    }
    m_pending.erase(0, i);
}

void TerminalScreen::csi(std::string_view params, char final_byte) {
    // Private sequences are dropped here because parameters() would skip the '?' and read "?2"
    // with J as a full clear.
    if (!params.empty() && params[0] == '?') return;
    const std::vector<int> p = parameters(params);
    if (final_byte == 'H') {
        // Positions count from 1 in the sequence and from 0 here; a missing or zero one means 1.
        // With 80 columns, "5;200" gives row 4, column 79.
        m_row = std::clamp((p.size() > 0 && p[0] > 0 ? p[0] : 1) - 1, 0, m_rows - 1);
        m_col = std::clamp((p.size() > 1 && p[1] > 0 ? p[1] : 1) - 1, 0, m_cols - 1);
    } else if (final_byte == 'J' && p.size() == 1 && p[0] == 2) {
        // Clears only the sixel pixels: the cursor and m_kitty stay as they are.
        std::fill(m_pixels.begin(), m_pixels.end(), 0);
        ++m_clears;
    }
}

// ESC P params q, then raster attributes, colour definitions and selections,
// sixels, repeats, $ (back to the band's start) and - (next band).
void TerminalScreen::sixel(std::string_view body) {
    const auto q = body.find('q');
    if (q == std::string_view::npos) {
        m_malformed = true;
        return;
    }
    ++m_sixel_images;
    const int left = m_col * m_cell_width, top = m_row * m_cell_height;
    std::array<std::int64_t, 256> registers;
    registers.fill(-1);  // a register must be defined in the image that uses it
    std::int64_t colour = -1;
    int x = 0, y = 0;
    std::size_t i = q + 1;
    // Moves the caller's index past the digits and semicolons, so the loop below goes on even when
    // the numbers are refused.
    auto number_run = [&](std::size_t& at) {
        const std::size_t from = at;
        while (at < body.size() && ((body[at] >= '0' && body[at] <= '9') || body[at] == ';')) ++at;
        return parameters(body.substr(from, at - from));
    };
    auto paint = [&](char c, int count) {
        // The lowest bit is the top pixel of the six: 'A' gives 2, which paints just the second
        // one down. '?' paints nothing but still advances x. Clear bits leave earlier pixels
        // alone, so colours can be laid over each other in one band.
        const int bits = c - '?';
        for (int n = 0; n < count; ++n, ++x)
            for (int b = 0; b < 6; ++b) {
                if (!(bits & (1 << b))) continue;
                if (colour < 0) {
                    m_malformed = true;
                    continue;
                }
                const int px = left + x, py = top + y + b;
                if (px >= 0 && px < m_width && py >= 0 && py < m_height)
                    m_pixels[static_cast<std::size_t>(py) * m_width + px] = static_cast<std::uint32_t>(colour);
            }
    };
    while (i < body.size()) {
        const char c = body[i];
        if (c == '"') {
            ++i;
            number_run(i);
        } else if (c == '#') {
            ++i;
            const auto p = number_run(i);
            if (p.empty() || p[0] > 255) {
                m_malformed = true;
                continue;
            }
            if (p.size() == 5 && p[1] == 2) {
                // Turns a percentage into 0 to 255, rounded to nearest: 50 gives (12750 + 50) /
                // 100 = 128.
                auto level = [](int percent) { return static_cast<std::uint32_t>((percent * 255 + 50) / 100); };
                registers[static_cast<std::size_t>(p[0])] = level(p[2]) << 16 | level(p[3]) << 8 | level(p[4]);
            } else if (p.size() != 1) {
                m_malformed = true;
            }
            // A definition also selects its register, so "#1;2;100;0;0" both defines red and draws
            // with it.
            colour = registers[static_cast<std::size_t>(p[0])];
        } else if (c == '!') {
            ++i;
            const auto p = number_run(i);
            if (p.size() != 1 || i >= body.size() || body[i] < '?' || body[i] > '~') {
                m_malformed = true;
                continue;
            }
            paint(body[i++], p[0]);
        } else if (c == '$') {
            x = 0;
            ++i;
        } else if (c == '-') {
            x = 0;
            y += 6;
            ++i;
        } else if (c >= '?' && c <= '~') {
            paint(c, 1);
            ++i;
        } else {
            m_malformed = true;
            ++i;
        }
    }
}

// ESC _ G keys ; payload, the payload in base64 chunks while m=1.
void TerminalScreen::kitty(std::string_view body) {
    if (body.empty() || body[0] != 'G') return;
    const auto semi = body.find(';');
    // The length leaves out the leading G: in "Gm=1;AAAA" the semicolon is at 4, so the keys are
    // the three characters "m=1".
    const std::string_view keys = body.substr(1, semi == std::string_view::npos ? std::string_view::npos : semi - 1);
    const std::string_view payload = semi == std::string_view::npos ? std::string_view{} : body.substr(semi + 1);
    std::map<std::string, std::string> values;
    for (std::size_t at = 0; at < keys.size();) {
        // Without a further comma, find() gives npos; capping it at the size makes the last pair
        // end there and the loop stop.
        const auto comma = std::min(keys.find(',', at), keys.size());
        const std::string_view pair = keys.substr(at, comma - at);
        const auto eq = pair.find('=');
        if (eq != std::string_view::npos) values[std::string(pair.substr(0, eq))] = std::string(pair.substr(eq + 1));
        at = comma + 1;
    }
    const bool more = values.count("m") && values["m"] == "1";
    // Empty stored keys mark the start of a new command, so later chunks add only their payload.
    if (m_kitty_keys.empty()) m_kitty_keys = std::string(keys);
    m_kitty_payload.append(payload);
    if (more) return;
    // The whole command: its keys are those of the first chunk.
    std::map<std::string, std::string> first;
    for (std::size_t at = 0; at < m_kitty_keys.size();) {
        const auto comma = std::min(m_kitty_keys.find(',', at), m_kitty_keys.size());
        const std::string pair = m_kitty_keys.substr(at, comma - at);
        const auto eq = pair.find('=');
        if (eq != std::string::npos) first[pair.substr(0, eq)] = pair.substr(eq + 1);
        at = comma + 1;
    }
    // Copied out and reset before any of the returns below, so that the next command starts afresh
    // whatever this one's action was.
    const std::string data = m_kitty_payload;
    m_kitty_keys.clear();
    m_kitty_payload.clear();
    auto number = [&first](const char* key) { return first.count(key) ? std::atoi(first[key].c_str()) : 0; };
    const std::string action = first.count("a") ? first["a"] : "t";
    if (action == "d") {
        ++m_kitty_erasures;
        // The erasure is counted even when no image matches; a missing i reads as 0.
        if (m_kitty && number("i") == m_kitty->id) m_kitty.reset();
        return;
    }
    if (action != "T") return;  // queries and the like show nothing
    ++m_kitty_images;
    KittyImage image;
    image.id = number("i");
    image.placement = number("p");
    image.cols = number("c");
    image.rows = number("r");
    image.col = m_col;
    image.row = m_row;
    const auto png = decode_base64(data);
    // An unreadable image still replaces the one shown, with its placement filled in and its
    // indices empty.
    if (number("f") != 100 || !png) {
        m_malformed = true;
    } else if (auto indices = decode_png_indices(*png, image.width, image.height)) {
        image.indices = std::move(*indices);
    } else {
        m_malformed = true;
    }
    m_kitty = std::move(image);
}

}  // namespace testkit
