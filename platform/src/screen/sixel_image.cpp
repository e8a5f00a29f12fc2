#include "screen/sixel_image.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "picture/surface.h"

namespace vgalab {

namespace sixel {

Layout fit(const TerminalGeometry& terminal) {
    if (terminal.cols <= 0 || terminal.rows <= 0) return {};
    if (terminal.cell_width <= 0 || terminal.cell_height <= 0) return {1, 0, 0};
    const int width = terminal.cols * terminal.cell_width;
    const int height = (terminal.rows - 1) * terminal.cell_height;
    int scale = std::min(width / Surface::width, height / Surface::height);
    if (terminal.max_image_width > 0 && terminal.max_image_height > 0)
        scale =
            std::min({scale, terminal.max_image_width / Surface::width, terminal.max_image_height / Surface::height});
    scale = std::max(scale, 1);
    Layout layout{scale, 0, 0};
    layout.left = std::max(0, (width - Surface::width * scale) / 2 / terminal.cell_width);
    layout.top = std::max(0, (height - Surface::height * scale) / 2 / terminal.cell_height);
    return layout;
}

int percent(int level) { return (level * 100 + 127) / 255; }

namespace {

void append_number(std::string& out, int value) {
    char digits[12];
    int n = 0;
    do digits[n++] = static_cast<char>('0' + value % 10);
    while ((value /= 10) > 0);
    while (n > 0) out += digits[--n];
}

// One sixel repeated `count` times, as "!count" where that is shorter.
void append_run(std::string& out, char sixel, int count) {
    if (count >= 4) {
        out += '!';
        append_number(out, count);
        out += sixel;
    } else {
        out.append(static_cast<std::size_t>(count), sixel);
    }
}

}  // namespace

std::string encode(const Surface& surface, int scale, int first_row, int last_row) {
    std::string out;
    scale = std::max(scale, 1);
    const int width = Surface::width * scale;
    first_row = std::clamp(first_row, 0, Surface::height * scale);
    last_row = std::clamp(last_row, first_row, Surface::height * scale);
    const int height = last_row - first_row;
    if (height == 0) return out;
    const std::uint8_t* pixels = surface.pixels();

    // The colours used, registered once at the start: #n;2;r;g;b in percent.
    std::array<bool, 16> used{};
    for (int y = first_row / scale; y <= (last_row - 1) / scale; ++y) {
        const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * Surface::width;
        for (int x = 0; x < Surface::width; ++x) used[row[x] & 15] = true;
    }
    // 9;1: square pixels, and pixels left unpainted keep what the terminal shows.
    out += "\x1bP9;1q\"1;1;";
    append_number(out, width);
    out += ';';
    append_number(out, height);
    for (int c = 0; c < 16; ++c) {
        if (!used[static_cast<std::size_t>(c)]) continue;
        const std::uint32_t rgb = palette[static_cast<std::size_t>(c)];
        out += '#';
        append_number(out, c);
        out += ";2;";
        append_number(out, percent(static_cast<int>(rgb >> 16)));
        out += ';';
        append_number(out, percent(static_cast<int>((rgb >> 8) & 0xFF)));
        out += ';';
        append_number(out, percent(static_cast<int>(rgb & 0xFF)));
    }

    // Band by band (six pixel rows), colour by colour: a column's six bits say
    // which of its pixels have that colour. Columns repeat `scale` times, so
    // they are built once per surface column.
    std::vector<std::array<std::uint8_t, 16>> bits(Surface::width);
    for (int band = first_row; band < last_row; band += 6) {
        std::array<bool, 16> present{};
        for (auto& column : bits) column.fill(0);
        for (int i = 0; i < 6 && band + i < last_row; ++i) {
            const std::uint8_t* row = pixels + static_cast<std::size_t>((band + i) / scale) * Surface::width;
            for (int x = 0; x < Surface::width; ++x) {
                const int c = row[x] & 15;
                bits[static_cast<std::size_t>(x)][static_cast<std::size_t>(c)] |= static_cast<std::uint8_t>(1 << i);
                present[static_cast<std::size_t>(c)] = true;
            }
        }
        if (band > first_row) out += '-';
        bool first_colour = true;
        for (int c = 0; c < 16; ++c) {
            if (!present[static_cast<std::size_t>(c)]) continue;
            if (!first_colour) out += '$';
            first_colour = false;
            out += '#';
            append_number(out, c);
            char run_sixel = 0;
            int run = 0;
            for (int x = 0; x < Surface::width; ++x) {
                const char sixel =
                    static_cast<char>('?' + bits[static_cast<std::size_t>(x)][static_cast<std::size_t>(c)]);
                if (sixel == run_sixel) {
                    run += scale;
                    continue;
                }
                if (run > 0) append_run(out, run_sixel, run);
                run_sixel = sixel;
                run = scale;
            }
            // Empty columns at the end of a line need not be sent.
            if (run_sixel != '?') append_run(out, run_sixel, run);
        }
    }
    out += "\x1b\\";
    return out;
}

}  // namespace sixel

std::string SixelPainter::frame(const Surface& surface, const TerminalGeometry& terminal) {
    std::string out;
    const sixel::Layout layout = sixel::fit(terminal);
    if (layout.scale == 0) return out;
    const std::uint8_t* pixels = surface.pixels();
    auto cup = [&out](int row, int col) {
        out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
    };
    const int height = Surface::height * layout.scale;
    if (!(terminal == m_terminal) || m_shown.empty()) {
        // A new size: the terminal goes black and the whole picture is sent.
        m_terminal = terminal;
        out += "\x1b[0m\x1b[48;2;0;0;0m\x1b[2J";
        cup(layout.top, layout.left);
        out += sixel::encode(surface, layout.scale, 0, height);
        m_shown.assign(pixels, pixels + Surface::width * Surface::height);
        return out;
    }
    // Which surface rows changed.
    std::vector<bool> changed(Surface::height);
    bool any = false;
    for (int y = 0; y < Surface::height; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * Surface::width;
        changed[static_cast<std::size_t>(y)] = std::memcmp(pixels + at, m_shown.data() + at, Surface::width) != 0;
        any = any || changed[static_cast<std::size_t>(y)];
    }
    if (!any) return out;
    std::memcpy(m_shown.data(), pixels, m_shown.size());
    const int cell = terminal.cell_height;
    if (cell <= 0) {
        cup(layout.top, layout.left);
        out += sixel::encode(surface, layout.scale, 0, height);
        return out;
    }
    // An image can only start at the top of a cell: send each run of cell rows
    // that holds a changed pixel row as one image. Its last band may reach into
    // the next cell row, which then gets its pixels as they are now.
    const int cell_rows = (height + cell - 1) / cell;
    auto row_changed = [&](int r) {
        const int from = r * cell / layout.scale;
        const int to = std::min(Surface::height, ((r + 1) * cell + layout.scale - 1) / layout.scale);
        for (int y = from; y < to; ++y)
            if (changed[static_cast<std::size_t>(y)]) return true;
        return false;
    };
    for (int r = 0; r < cell_rows;) {
        if (!row_changed(r)) {
            ++r;
            continue;
        }
        int end = r + 1;
        while (end < cell_rows && row_changed(end)) ++end;
        const int first = r * cell;
        const int rows = std::min(height, end * cell) - first;
        cup(layout.top + r, layout.left);
        out += sixel::encode(surface, layout.scale, first, first + (rows + 5) / 6 * 6);
        r = end;
    }
    return out;
}

}  // namespace vgalab
