// The call trace (VGALAB_TRACE): one line per graphics operation, pause, key
// read and srand, e.g. "bar 2 362 48 408" or "outtextxy 410 20 \"Finish\"".
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vgalab {

class Trace {
public:
    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Appends to `path` (opened on the first line). Lines go out whole, many
    // in one write, which an append puts at the end of the file in one piece:
    // runs sharing the file interleave whole lines.
    void to_file(std::string path);
    // Keeps the lines in memory instead (tests).
    void to_memory();

    bool enabled() const { return m_mode != Mode::off; }

    // name, then the numbers, then the string in quotes when `text` is given.
    // A traced drawing loop writes millions of lines: the common one (to a
    // file, without text, with room in the buffer) is formatted right here.
    void call(std::string_view name, std::initializer_list<long long> numbers, const char* text = nullptr) {
        if (m_mode == Mode::file && !text && m_fd >= 0 && !m_failed &&
            buffer_size - m_used > name.size() + max_number_bytes * numbers.size()) [[likely]] {
            char* out = m_buffer.get() + m_used;
            for (const char c : name) *out++ = c;  // a few letters: less than a call to memcpy costs
            for (const long long n : numbers) {
                *out++ = ' ';
                out = write_decimal(n, out);
            }
            *out++ = '\n';
            m_used = static_cast<std::size_t>(out - m_buffer.get());
            return;
        }
        if (m_mode != Mode::off) call_slow(name, numbers, text);
    }

    void flush();
    // A write failed (said once on standard error; later lines are dropped).
    bool failed() const { return m_failed; }
    const std::vector<std::string>& lines() const { return m_lines; }
    void clear_lines() { m_lines.clear(); }

    // n in decimal at `out`, which has room for max_number_bytes; returns the end.
    static char* write_decimal(long long n, char* out) {
        if (n >= 0 && n < 1000) {
            // Coordinates and colours, nearly every number a trace holds: one store.
            const SmallNumber& entry = small_numbers[n];
            std::memcpy(out, &entry, sizeof entry);  // the byte past the digits is overwritten next
            return out + entry.length;
        }
        return write_long_decimal(n, out);
    }

private:
    struct SmallNumber {
        char text[3];
        std::uint8_t length;
    };
    static const std::array<SmallNumber, 1000> small_numbers;  // the text of 0..999, left-aligned
    static constexpr std::size_t max_number_bytes = 21;        // with the space before it
    static char* write_long_decimal(long long n, char* out);
    void call_slow(std::string_view name, std::initializer_list<long long> numbers, const char* text);
    bool open_file();
    void append(std::string_view bytes);
    void write_out(std::size_t size);
    void report_write_error();

    enum class Mode { off, file, memory };
    Mode m_mode = Mode::off;
    std::string m_path;
    int m_fd = -1;
    bool m_failed = false;
    std::vector<std::string> m_lines;
    // Lines are formatted straight into this buffer, which goes out with
    // write(2) when full and at flush().
    static constexpr std::size_t buffer_size = 1 << 16;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_used = 0;
    std::size_t m_line_start = 0;  // where the line being formatted begins
};

// A string in double quotes with C escapes.
std::string quote_c_string(std::string_view s);

}  // namespace vgalab
