/*
 * Turns trace calls into text lines and gathers them in a 64 KiB buffer, so that many lines share
 * one write. The inline call in the header handles the common case; call_slow takes the rest:
 * memory mode, the first line (which opens the file), lines with text and a buffer short of room.
 * Lines leave through flush, or through append when the buffer fills in mid-line, and both end in
 * write_out. A failed open or write sets m_failed, after which lines are dropped.
 */
#include "files/trace.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace vgalab {

std::string quote_c_string(std::string_view s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\v': out += "\\v"; break;
        default:
            // Octal escapes are padded to three digits, the longest C reads, so a digit that
            // follows stays separate: byte 1 and then '2' gives \0012.
            if (c < 32 || c >= 127) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\%03o", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

const std::array<Trace::SmallNumber, 1000> Trace::small_numbers = [] {
    std::array<SmallNumber, 1000> table{};
    for (int n = 0; n < 1000; ++n) {
        SmallNumber& entry = table[static_cast<std::size_t>(n)];
        const char digits[3] = {static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10),
                                static_cast<char>('0' + n % 10)};
        // Leading zeros are skipped but the last digit stays: 42 gives the digits 0, 4, 2 and skip
        // 1, so text "42" and length 2; 0 gives skip 2 and "0".
        const int skip = n >= 100 ? 0 : n >= 10 ? 1 : 2;
        entry.length = static_cast<std::uint8_t>(3 - skip);
        for (int i = skip; i < 3; ++i) entry.text[i - skip] = digits[i];
    }
    return table;
}();

// Counts the digits first, then fills them in from the back two at a time: 12345 has length 5,
// takes the pairs 45 and 23, then the single digit 1.
char* Trace::write_long_decimal(long long n, char* out) {
    static constexpr char pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    unsigned long long u = static_cast<unsigned long long>(n);
    if (n < 0) {
        *out++ = '-';
        // Negating as unsigned is defined even for the smallest long long, whose magnitude does
        // not fit the signed type.
        u = 0ULL - u;
    }
    int length = 1;
    for (unsigned long long v = u; v >= 10; v /= 10) ++length;
    char* const end = out + length;
    char* p = end;
    while (u >= 100) {
        const auto pair = static_cast<std::size_t>(u % 100) * 2;
        u /= 100;
        *--p = pairs[pair + 1];
        *--p = pairs[pair];
    }
    if (u >= 10) {
        *--p = pairs[u * 2 + 1];
        *--p = pairs[u * 2];
    } else {
        *--p = static_cast<char>('0' + u);
    }
    return end;
}

// flush needs the open descriptor, so the buffered lines go out before the close.
Trace::~Trace() {
    flush();
    if (m_fd >= 0) ::close(m_fd);
}

void Trace::to_file(std::string path) {
    m_mode = path.empty() ? Mode::off : Mode::file;
    m_path = std::move(path);
}

void Trace::to_memory() { m_mode = Mode::memory; }

void Trace::call_slow(std::string_view name, std::initializer_list<long long> numbers, const char* text) {
    if (m_mode == Mode::memory) {
        std::string line(name);
        for (long long n : numbers) {
            line += ' ';
            line += std::to_string(n);
        }
        if (text) {
            line += ' ';
            line += quote_c_string(text);
        }
        m_lines.push_back(std::move(line));
        return;
    }
    if (m_failed || (m_fd < 0 && !open_file())) return;
    // The name and the numbers are formatted straight into the buffer (a
    // number takes at most 20 bytes); only the quoted text takes a string.
    const std::size_t most = name.size() + 21 * numbers.size() + 1;
    // Room for the name, the numbers and the newline is made up front, because the loops below
    // store without checking.
    if (buffer_size - m_used < most) flush();
    if (m_failed) return;
    // Marks where append may cut: the bytes before it are whole lines.
    m_line_start = m_used;
    if (most > buffer_size) {
        append(name);
    } else {
        char* out = m_buffer.get() + m_used;
        // Byte by byte: names are a few letters, less than a call to memcpy costs.
        for (const char c : name) *out++ = c;
        for (const long long n : numbers) {
            *out++ = ' ';
            out = write_decimal(n, out);
        }
        m_used = static_cast<std::size_t>(out - m_buffer.get());
    }
    if (text) {
        append(" ");
        append(quote_c_string(text));
    }
    // The quoted text may have filled the buffer to its last byte; append then makes room for the
    // newline.
    if (m_used < buffer_size) {
        m_buffer[m_used++] = '\n';
    } else {
        append("\n");
    }
}

bool Trace::open_file() {
    if (m_fd >= 0) return !m_failed;
    if (m_failed) return false;
    m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        m_failed = true;
        std::fprintf(stderr, "vgalab: cannot write trace %s: %s\n", m_path.c_str(), std::strerror(errno));
        return false;
    }
    // Allocated as soon as the file is open, because call tests m_fd and not the buffer before it
    // stores.
    m_buffer = std::make_unique<char[]>(buffer_size);
    return true;
}

void Trace::append(std::string_view bytes) {
    while (!bytes.empty() && !m_failed) {
        if (m_used == buffer_size) {
            // Full in the middle of a line: the whole lines before it go out,
            // and the line moves to the front. Only a line longer than the
            // whole buffer is written in pieces.
            if (m_line_start == 0) {
                flush();
            } else {
                // With the buffer full at 65536 and the line begun at 65000, 65000 bytes go out
                // and the other 536 move to the front.
                write_out(m_line_start);
                m_used -= m_line_start;
                std::memmove(m_buffer.get(), m_buffer.get() + m_line_start, m_used);
                m_line_start = 0;
            }
        }
        const std::size_t n = std::min(bytes.size(), buffer_size - m_used);
        std::memcpy(m_buffer.get() + m_used, bytes.data(), n);
        m_used += n;
        bytes.remove_prefix(n);
    }
}

void Trace::flush() {
    if (m_fd < 0 || m_failed) return;
    write_out(m_used);
    m_used = 0;
    m_line_start = 0;
}

// The first `size` bytes of the buffer, in one write unless the file refuses part.
void Trace::write_out(std::size_t size) {
    const char* p = m_buffer.get();
    std::size_t left = size;
    while (left > 0 && !m_failed) {
        const ssize_t n = ::write(m_fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns zero sets no errno, so one is supplied for the message.
            if (n == 0) errno = EIO;
            report_write_error();
            return;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

// Reads errno, so it must be called before anything else can change it.
void Trace::report_write_error() {
    // Said once; the lines after it are dropped, as they could not follow on.
    m_failed = true;
    std::fprintf(stderr, "vgalab: cannot write trace %s: %s\n", m_path.c_str(), std::strerror(errno));
}

}  // namespace vgalab
