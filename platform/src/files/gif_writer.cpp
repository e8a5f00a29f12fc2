#include "files/gif_writer.h"

#include <algorithm>
#include <cstring>

#include "picture/surface.h"

namespace vgalab {

namespace {

constexpr int min_code_size = 4;  // 16 colours
constexpr int clear_code = 1 << min_code_size;
constexpr int end_code = clear_code + 1;
constexpr int max_codes = 4096;

void put16(std::vector<std::uint8_t>& out, int v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// Codes packed least significant bit first, as GIF wants them.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : m_out(out) {}
    void put(int code, int size) {
        m_bits |= static_cast<std::uint32_t>(code) << m_count;
        m_count += size;
        while (m_count >= 8) {
            m_out.push_back(static_cast<std::uint8_t>(m_bits & 0xFF));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    void flush() {
        if (m_count > 0) m_out.push_back(static_cast<std::uint8_t>(m_bits & 0xFF));
        m_bits = 0;
        m_count = 0;
    }

private:
    std::vector<std::uint8_t>& m_out;
    std::uint32_t m_bits = 0;
    int m_count = 0;
};

}  // namespace

GifWriter::GifWriter() : m_child(static_cast<std::size_t>(max_codes) * 16, 0), m_run_code(max_codes + 1, 0) {}

void GifWriter::start(std::vector<std::uint8_t>& out) {
    const char magic[] = "GIF89a";
    out.insert(out.end(), magic, magic + 6);
    put16(out, width);
    put16(out, height);
    // A global table of 16 colours (2^(3+1)), 4 bits of colour resolution.
    out.push_back(0x80 | (3 << 4) | 3);
    out.push_back(0);  // background colour
    out.push_back(0);  // no aspect ratio given
    for (const std::uint32_t rgb : palette) {
        out.push_back(static_cast<std::uint8_t>(rgb >> 16));
        out.push_back(static_cast<std::uint8_t>(rgb >> 8));
        out.push_back(static_cast<std::uint8_t>(rgb));
    }
    // Loops for ever, as a picture on a page is expected to.
    const std::uint8_t loop[] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
    out.insert(out.end(), loop, loop + sizeof loop);
}

void GifWriter::frame(const std::uint8_t* picture, const std::uint8_t* before, GifRect rect, int delay,
                      std::vector<std::uint8_t>& out) {
    // A colour that no changed pixel of the rectangle has can stand for "as before".
    int transparent = -1;
    if (before) {
        bool used[16] = {};
        for (int y = rect.top; y < rect.top + rect.height; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * width;
            const int end = rect.left + rect.width;
            for (int x = rect.left; x < end;) {
                // Unchanged pixels, eight at a time, are most of the rectangle.
                if (x + 8 <= end && std::memcmp(picture + row + x, before + row + x, 8) == 0) {
                    x += 8;
                    continue;
                }
                if (picture[row + x] != before[row + x]) used[picture[row + x] & 15] = true;
                ++x;
            }
        }
        for (int c = 0; c < 16 && transparent < 0; ++c)
            if (!used[c]) transparent = c;
    }
    m_data.clear();
    compress(picture, before, rect, transparent, m_data);

    // Graphic control: leave the frame in place, its delay, the transparent colour.
    const std::uint8_t control[] = {0x21, 0xF9, 4, static_cast<std::uint8_t>((1 << 2) | (transparent >= 0 ? 1 : 0))};
    out.insert(out.end(), control, control + sizeof control);
    put16(out, delay);
    out.push_back(static_cast<std::uint8_t>(transparent >= 0 ? transparent : 0));
    out.push_back(0);
    out.push_back(0x2C);
    put16(out, rect.left);
    put16(out, rect.top);
    put16(out, rect.width);
    put16(out, rect.height);
    out.push_back(0);  // no local colour table, not interlaced
    out.insert(out.end(), m_data.begin(), m_data.end());
}

void GifWriter::compress(const std::uint8_t* picture, const std::uint8_t* before, GifRect rect, int transparent,
                         std::vector<std::uint8_t>& out) {
    if (transparent < 0) before = nullptr;
    std::vector<std::uint8_t>& codes = m_codes;
    codes.clear();
    BitWriter bits(codes);
    int code_size = min_code_size + 1;
    int last_code = end_code;  // the highest code in use
    std::memset(m_child.data(), 0, sizeof(std::uint16_t) * 16 * (end_code + 1));
    bits.put(clear_code, code_size);
    int current = -1;
    // Runs of unchanged pixels (the transparent colour t) are most of a frame
    // over the one before. The codes for t, tt, ttt, ... up to t^longest are
    // all in the table (they are made in that order), so a run walks them in
    // one step instead of one a pixel: `run` is the length of `current` when
    // that is such a string, else 0. The codes come out the same.
    m_run_code[1] = static_cast<std::uint16_t>(transparent < 0 ? 0 : transparent);
    int longest = 1;
    int run = 0;

    auto step = [&](int pixel) {
        if (current < 0) {
            current = pixel;
            run = pixel == transparent ? 1 : 0;
            return;
        }
        std::uint16_t& child = m_child[static_cast<std::size_t>(current) * 16 + static_cast<std::size_t>(pixel)];
        if (child != 0) {
            current = child;
            run = run > 0 && pixel == transparent ? run + 1 : 0;
            return;
        }
        bits.put(current, code_size);
        child = static_cast<std::uint16_t>(++last_code);
        std::memset(&m_child[static_cast<std::size_t>(last_code) * 16], 0, sizeof(std::uint16_t) * 16);
        if (run > 0 && pixel == transparent) {
            // run == longest here: the next string of the run is new.
            longest = run + 1;
            m_run_code[static_cast<std::size_t>(longest)] = child;
        }
        if (last_code >= (1 << code_size)) ++code_size;
        if (last_code == max_codes - 1) {
            // The table is full: start it over.
            bits.put(clear_code, code_size);
            std::memset(m_child.data(), 0, sizeof(std::uint16_t) * 16 * (end_code + 1));
            code_size = min_code_size + 1;
            last_code = end_code;
            longest = 1;
        }
        current = pixel;
        run = pixel == transparent ? 1 : 0;
    };
    auto run_of = [&](int length) {
        while (length > 0) {
            if (run > 0 && run < longest) {
                const int ahead = std::min(length, longest - run);
                run += ahead;
                current = m_run_code[static_cast<std::size_t>(run)];
                length -= ahead;
                continue;
            }
            step(transparent);
            --length;
        }
    };

    for (int y = rect.top; y < rect.top + rect.height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * width;
        const int end = rect.left + rect.width;
        for (int x = rect.left; x < end;) {
            if (before && picture[row + x] == before[row + x]) {
                int to = x + 1;
                while (to + 8 <= end && std::memcmp(picture + row + to, before + row + to, 8) == 0) to += 8;
                while (to < end && picture[row + to] == before[row + to]) ++to;
                run_of(to - x);
                x = to;
            } else {
                step(picture[row + x] & 15);
                ++x;
            }
        }
    }
    if (current >= 0) bits.put(current, code_size);
    bits.put(end_code, code_size);
    bits.flush();

    out.push_back(min_code_size);
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, codes.size() - at);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), codes.begin() + static_cast<std::ptrdiff_t>(at),
                   codes.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    out.push_back(0);
}

}  // namespace vgalab
