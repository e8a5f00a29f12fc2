// The terminal display: the surface on the terminal of standard output, in
// 24-bit colour with half blocks, on the alternate screen. Keys reach the
// program through the runtime's reader of standard input; this display only
// puts the terminal in raw mode while it is open.
#include "screen/display_terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>

#include "screen/display.h"
#include "console/input.h"
#include "console/keyboard.h"
#include "picture/surface.h"
#include "console/terminal_guard.h"

namespace vgalab {

namespace terminal_picture {

Layout fit(int terminal_cols, int terminal_rows) {
    if (terminal_cols <= 0 || terminal_rows <= 0) return {};
    Layout layout;
    // Two pixels per cell: 640x480 wants cols : 2 * rows = 4 : 3.
    layout.rows = std::min(terminal_rows, Surface::height / 2);
    layout.cols = layout.rows * 8 / 3;
    if (layout.cols > terminal_cols) {
        layout.cols = terminal_cols;
        layout.rows = std::max(1, layout.cols * 3 / 8);
    }
    layout.cols = std::clamp(layout.cols, 1, Surface::width);
    layout.left = (terminal_cols - layout.cols) / 2;
    layout.top = (terminal_rows - layout.rows) / 2;
    return layout;
}

std::vector<std::uint8_t> downscale(const Surface& surface, int cols, int pixel_rows) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(cols) * static_cast<std::size_t>(pixel_rows));
    if (cols <= 0 || pixel_rows <= 0) return out;
    std::vector<int> x_start(static_cast<std::size_t>(cols) + 1);
    for (int i = 0; i <= cols; ++i) x_start[static_cast<std::size_t>(i)] = i * Surface::width / cols;
    const std::uint8_t* pixels = surface.pixels();
    std::size_t next = 0;
    for (int ty = 0; ty < pixel_rows; ++ty) {
        const int y0 = ty * Surface::height / pixel_rows;
        const int y1 = std::max(y0 + 1, (ty + 1) * Surface::height / pixel_rows);
        for (int tx = 0; tx < cols; ++tx) {
            const int x0 = x_start[static_cast<std::size_t>(tx)];
            const int x1 = std::max(x0 + 1, x_start[static_cast<std::size_t>(tx) + 1]);
            std::array<int, 16> count{};
            for (int y = y0; y < y1; ++y) {
                const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * Surface::width;
                for (int x = x0; x < x1; ++x) ++count[row[x] & 15];
            }
            int best = 0;
            for (int c = 1; c < 16; ++c)
                if (count[static_cast<std::size_t>(c)] > 0 &&
                    (best == 0 || count[static_cast<std::size_t>(c)] > count[static_cast<std::size_t>(best)]))
                    best = c;
            out[next++] = static_cast<std::uint8_t>(best);
        }
    }
    return out;
}

}  // namespace terminal_picture

namespace {

void append_number(std::string& out, int value) { out += std::to_string(value); }

void append_colour(std::string& out, bool foreground, int index) {
    const std::uint32_t rgb = palette[static_cast<std::size_t>(index & 15)];
    out += foreground ? "\x1b[38;2;" : "\x1b[48;2;";
    append_number(out, static_cast<int>(rgb >> 16));
    out += ';';
    append_number(out, static_cast<int>((rgb >> 8) & 0xFF));
    out += ';';
    append_number(out, static_cast<int>(rgb & 0xFF));
    out += 'm';
}

constexpr const char* upper_half_block = "\xe2\x96\x80";  // U+2580

}  // namespace

std::string TerminalPainter::frame(const Surface& surface, int terminal_cols, int terminal_rows) {
    std::string out;
    const terminal_picture::Layout layout = terminal_picture::fit(terminal_cols, terminal_rows);
    if (layout.cols == 0) return out;
    if (!(layout == m_layout) || terminal_cols != m_terminal_cols || terminal_rows != m_terminal_rows) {
        // A new size: the whole terminal goes black and every cell is drawn.
        m_layout = layout;
        m_terminal_cols = terminal_cols;
        m_terminal_rows = terminal_rows;
        m_cells.assign(static_cast<std::size_t>(layout.cols) * static_cast<std::size_t>(layout.rows), 0xFFFF);
        out += "\x1b[0m";
        append_colour(out, false, 0);
        out += "\x1b[2J";
    }
    const std::vector<std::uint8_t> picture = terminal_picture::downscale(surface, layout.cols, layout.rows * 2);
    int fg = -1, bg = -1;            // colours last set in this frame
    int cursor_row = -1, cursor_col = -1;
    for (int row = 0; row < layout.rows; ++row) {
        for (int col = 0; col < layout.cols; ++col) {
            const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(layout.cols) +
                                   static_cast<std::size_t>(col);
            const int top = picture[(static_cast<std::size_t>(row) * 2) * static_cast<std::size_t>(layout.cols) +
                                    static_cast<std::size_t>(col)];
            const int bottom = picture[(static_cast<std::size_t>(row) * 2 + 1) * static_cast<std::size_t>(layout.cols) +
                                       static_cast<std::size_t>(col)];
            const auto cell = static_cast<std::uint16_t>(top << 8 | bottom);
            if (m_cells[at] == cell) continue;
            m_cells[at] = cell;
            if (cursor_row != row || cursor_col != col) {
                out += "\x1b[";
                append_number(out, layout.top + row + 1);
                out += ';';
                append_number(out, layout.left + col + 1);
                out += 'H';
            }
            if (bg != bottom) {
                append_colour(out, false, bottom);
                bg = bottom;
            }
            if (top == bottom) {
                out += ' ';
            } else {
                if (fg != top) {
                    append_colour(out, true, top);
                    fg = top;
                }
                out += upper_half_block;
            }
            cursor_row = row;
            cursor_col = col + 1;
        }
    }
    return out;
}

namespace {

constexpr const char* enter_sequence = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J";
constexpr const char* leave_sequence = "\x1b[0m\x1b[?25h\x1b[?1049l";

void write_all(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd fd{STDOUT_FILENO, POLLOUT, 0};
            ::poll(&fd, 1, 100);
        } else {
            return;  // the terminal has gone; nothing more to show
        }
    }
}

class TerminalDisplay final : public Display {
public:
    ~TerminalDisplay() override { close(); }

    bool open(const DisplayContext& context) override {
        if (m_open) return true;
        if (!::isatty(STDOUT_FILENO)) {
            std::fputs("vgalab: cannot use the terminal display: standard output is not a terminal\n", stderr);
            return false;
        }
        terminal_guard::install();
        // Console input comes key by key, echoed on the picture only.
        m_input = &context.input;
        m_input->hold();
        terminal_guard::set_exit_sequence(leave_sequence);
        terminal_guard::set_resume_state(m_input->held_modes(), enter_sequence);
        write_all(enter_sequence);
        m_painter.invalidate();
        m_generation_shown = ~std::uint64_t{0};
        m_open = true;
        return true;
    }

    void present(const Surface& surface) override {
        if (!m_open) return;
        winsize size{};
        if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
            size.ws_col = 80;
            size.ws_row = 24;
        }
        // Back from a stop (Ctrl+Z, fg): the shell has drawn over the screen.
        const bool resumed = terminal_guard::take_resumed();
        if (resumed) m_painter.invalidate();
        if (!resumed && surface.generation() == m_generation_shown && size.ws_col == m_cols && size.ws_row == m_rows)
            return;
        m_generation_shown = surface.generation();
        m_cols = size.ws_col;
        m_rows = size.ws_row;
        write_all(m_painter.frame(surface, m_cols, m_rows));
    }

    void poll(KeyQueue&) override {}

    void wait(KeyQueue&, int timeout_ms) override {
        // Keys are read by the runtime; sleep until some arrive (or a resize
        // interrupts the wait).
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        ::poll(&fd, 1, std::max(0, timeout_ms));
    }

    int max_frames_per_second() const override { return 30; }

    void close() override {
        if (!m_open) return;
        m_open = false;
        // The terminal stays held for the rest of the run.
        terminal_guard::set_resume_state(m_input->held_modes(), nullptr);
        write_all(leave_sequence);
        terminal_guard::set_exit_sequence(nullptr);
        m_cols = m_rows = 0;
    }

private:
    TerminalPainter m_painter;
    Input* m_input = nullptr;  // standard input, held key by key while the picture shows
    bool m_open = false;
    std::uint64_t m_generation_shown = 0;
    unsigned short m_cols = 0, m_rows = 0;
};

}  // namespace

std::unique_ptr<Display> make_terminal_display() { return std::make_unique<TerminalDisplay>(); }

}  // namespace vgalab
