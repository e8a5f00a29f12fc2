#include "screen/kitty_image.h"

#include <algorithm>

#include "files/png_writer.h"
#include "picture/surface.h"

namespace vgalab {

namespace kitty {

Placement fit(const TerminalGeometry& terminal) {
    if (terminal.cols <= 0 || terminal.rows <= 0) return {};
    const int cell_width = terminal.cell_width > 0 && terminal.cell_height > 0 ? terminal.cell_width : 1;
    const int cell_height = terminal.cell_width > 0 && terminal.cell_height > 0 ? terminal.cell_height : 2;
    Placement placement;
    // The columns for r rows are r * cell_height * 4/3 / cell_width, rounded;
    // they grow with r, so the first r from the top that fits is the largest.
    for (int rows = terminal.rows; rows >= 1; --rows) {
        const long long cols = (4LL * rows * cell_height + (3LL * cell_width) / 2) / (3LL * cell_width);
        if (cols <= terminal.cols || rows == 1) {
            placement.rows = rows;
            placement.cols = static_cast<int>(std::clamp<long long>(cols, 1, terminal.cols));
            break;
        }
    }
    placement.left = (terminal.cols - placement.cols) / 2;
    placement.top = (terminal.rows - placement.rows) / 2;
    return placement;
}

std::string base64(std::string_view bytes) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const auto b = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
        out += digits[b >> 18 & 63];
        out += digits[b >> 12 & 63];
        out += digits[b >> 6 & 63];
        out += digits[b & 63];
    }
    if (const std::size_t left = bytes.size() - i; left > 0) {
        const unsigned b = static_cast<unsigned char>(bytes[i]) << 16 |
                           (left == 2 ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0);
        out += digits[b >> 18 & 63];
        out += digits[b >> 12 & 63];
        out += left == 2 ? digits[b >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::string transmit_png(std::string_view png, int id, int cols, int rows) {
    constexpr std::size_t chunk = 4096;  // a multiple of 4, so every chunk but the last is whole base64
    const std::string payload = base64(png);
    std::string out;
    out.reserve(payload.size() + payload.size() / chunk * 16 + 96);
    std::size_t at = 0;
    do {
        const std::size_t n = std::min(chunk, payload.size() - at);
        const bool more = at + n < payload.size();
        out += "\x1b_G";
        if (at == 0) {
            // a=T: transmit and show; f=100: PNG; C=1: the cursor stays; q=2: no answers
            // that would end up among the keys.
            out += "a=T,f=100,q=2,C=1,i=" + std::to_string(id) + ",p=1,c=" + std::to_string(cols) +
                   ",r=" + std::to_string(rows) + ",";
        }
        out += more ? "m=1;" : "m=0;";
        out.append(payload, at, n);
        out += "\x1b\\";
        at += n;
    } while (at < payload.size());
    return out;
}

std::string erase(int id) { return "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(id) + "\x1b\\"; }

}  // namespace kitty

std::string KittyPainter::frame(const Surface& surface, const TerminalGeometry& terminal) {
    std::string out;
    const kitty::Placement placement = kitty::fit(terminal);
    if (placement.cols == 0) return out;
    if (!(terminal == m_terminal)) {
        // A new size: the terminal goes black around the picture.
        m_terminal = terminal;
        out += "\x1b[0m\x1b[48;2;0;0;0m\x1b[2J";
    }
    const std::string png = encode_png(surface);
    if (png.empty()) return out;
    out += "\x1b[" + std::to_string(placement.top + 1) + ";" + std::to_string(placement.left + 1) + "H";
    out += kitty::transmit_png(png, kitty::image_id, placement.cols, placement.rows);
    return out;
}

}  // namespace vgalab
