// The terminal display: the surface on the terminal of standard output, on
// the alternate screen, in kitty graphics or sixel where the terminal shows
// them (every pixel), else in 24-bit colour with half blocks. Keys reach the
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

#include "console/input.h"
#include "console/keyboard.h"
#include "console/terminal_guard.h"
#include "picture/surface.h"
#include "screen/display.h"
#include "screen/kitty_image.h"
#include "screen/sixel_image.h"
#include "screen/terminal_probe.h"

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
    if (terminal_cols != m_terminal_cols || terminal_rows != m_terminal_rows) {
        // A new size: the whole terminal goes black and every cell is drawn.
        m_terminal_cols = terminal_cols;
        m_terminal_rows = terminal_rows;
        m_cells.assign(static_cast<std::size_t>(layout.cols) * static_cast<std::size_t>(layout.rows), 0xFFFF);
        out += "\x1b[0m";
        append_colour(out, false, 0);
        out += "\x1b[2J";
    }
    const std::vector<std::uint8_t> picture = terminal_picture::downscale(surface, layout.cols, layout.rows * 2);
    int fg = -1, bg = -1;  // colours last set in this frame
    int cursor_row = -1, cursor_col = -1;
    for (int row = 0; row < layout.rows; ++row) {
        for (int col = 0; col < layout.cols; ++col) {
            const std::size_t at =
                static_cast<std::size_t>(row) * static_cast<std::size_t>(layout.cols) + static_cast<std::size_t>(col);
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

// Kitty keeps images apart from the text: remove ours before the screen goes.
const std::string kitty_leave_sequence = kitty::erase(kitty::image_id) + leave_sequence;

// Answers to the questions put to the terminal come within this time, or never.
constexpr int probe_timeout_ms = 100;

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
        const bool raw = m_input->held();
        write_all(enter_sequence);
        m_mode = choose_mode(context.terminal, raw);
        const char* leave = m_mode == TerminalMode::kitty ? kitty_leave_sequence.c_str() : leave_sequence;
        terminal_guard::set_exit_sequence(leave);
        terminal_guard::set_resume_state(m_input->held_modes(), enter_sequence);
        invalidate();
        m_generation_shown = ~std::uint64_t{0};
        m_open = true;
        return true;
    }

    void present(const Surface& surface) override {
        if (!m_open) return;
        const TerminalGeometry terminal = geometry();
        // Back from a stop (Ctrl+Z, fg): the shell has drawn over the screen.
        const bool resumed = terminal_guard::take_resumed();
        if (resumed) invalidate();
        if (!resumed && surface.generation() == m_generation_shown && terminal == m_terminal) return;
        m_generation_shown = surface.generation();
        m_terminal = terminal;
        switch (m_mode) {
        case TerminalMode::kitty: write_all(m_kitty.frame(surface, terminal)); break;
        case TerminalMode::sixel: write_all(m_sixel.frame(surface, terminal)); break;
        default: write_all(m_blocks.frame(surface, terminal.cols, terminal.rows)); break;
        }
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
        write_all(m_mode == TerminalMode::kitty ? kitty_leave_sequence : leave_sequence);
        terminal_guard::set_exit_sequence(nullptr);
        m_terminal = {};
    }

private:
    void invalidate() {
        m_blocks.invalidate();
        m_kitty.invalidate();
        m_sixel.invalidate();
    }

    // The mode `setting` names, or the best the terminal says it can show.
    // Asks the terminal (briefly) where the mode or the size of its cells
    // depends on the answers; keys typed meanwhile go back to the input.
    TerminalMode choose_mode(TerminalMode setting, bool raw) {
        const bool multiplexer = terminal_probe::inside_multiplexer();
        m_answers = {};
        m_probe_cols = m_probe_rows = 0;
        bool ask = false;
        if (setting == TerminalMode::automatic) ask = !multiplexer;
        else if (setting == TerminalMode::sixel) ask = true;
        else if (setting == TerminalMode::kitty) ask = !pixel_size_known();
        // Answers come on standard input, readable only while it is held key by key.
        if (ask && raw && ::isatty(STDIN_FILENO)) {
            winsize size{};
            if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
                m_probe_cols = size.ws_col;
                m_probe_rows = size.ws_row;
            }
            std::string typed;
            const std::string queries =
                terminal_probe::queries(setting == TerminalMode::automatic, setting != TerminalMode::kitty);
            m_answers = terminal_probe::ask(STDIN_FILENO, STDOUT_FILENO, queries, probe_timeout_ms, typed);
            m_input->put_back(typed);
        }
        return terminal_probe::choose(setting, multiplexer, m_answers);
    }

    static bool pixel_size_known() {
        winsize size{};
        return ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_xpixel > 0 && size.ws_ypixel > 0;
    }

    // The terminal's size now; the size of a cell from the window size when it
    // has pixels, else from the terminal's answers.
    TerminalGeometry geometry() const {
        winsize size{};
        if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
            size = {};
            size.ws_col = 80;
            size.ws_row = 24;
        }
        TerminalGeometry terminal;
        terminal.cols = size.ws_col;
        terminal.rows = size.ws_row;
        if (size.ws_xpixel > 0 && size.ws_ypixel > 0) {
            terminal.cell_width = size.ws_xpixel / size.ws_col;
            terminal.cell_height = size.ws_ypixel / size.ws_row;
        } else if (m_answers.cell_width > 0 && m_answers.cell_height > 0) {
            terminal.cell_width = m_answers.cell_width;
            terminal.cell_height = m_answers.cell_height;
        } else if (m_answers.area_width > 0 && m_answers.area_height > 0 && m_probe_cols > 0 && m_probe_rows > 0) {
            terminal.cell_width = m_answers.area_width / m_probe_cols;
            terminal.cell_height = m_answers.area_height / m_probe_rows;
        }
        terminal.max_image_width = m_answers.graphics_width;
        terminal.max_image_height = m_answers.graphics_height;
        return terminal;
    }

    TerminalPainter m_blocks;
    KittyPainter m_kitty;
    SixelPainter m_sixel;
    TerminalMode m_mode = TerminalMode::blocks;
    terminal_probe::Answers m_answers;
    int m_probe_cols = 0, m_probe_rows = 0;  // the size in cells when the terminal answered
    Input* m_input = nullptr;                // standard input, held key by key while the picture shows
    bool m_open = false;
    std::uint64_t m_generation_shown = 0;
    TerminalGeometry m_terminal;
};

}  // namespace

std::unique_ptr<Display> make_terminal_display() { return std::make_unique<TerminalDisplay>(); }

}  // namespace vgalab
