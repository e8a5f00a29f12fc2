#include "files/trace.h"

#include <cerrno>
#include <cstring>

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

Trace::~Trace() {
    if (m_file) std::fclose(m_file);
}

void Trace::to_file(std::string path) {
    m_mode = path.empty() ? Mode::off : Mode::file;
    m_path = std::move(path);
}

void Trace::to_memory() { m_mode = Mode::memory; }

void Trace::call(std::string_view name, std::initializer_list<long long> numbers, const char* text) {
    if (m_mode == Mode::off) return;
    std::string line(name);
    for (long long n : numbers) {
        line += ' ';
        line += std::to_string(n);
    }
    if (text) {
        line += ' ';
        line += quote_c_string(text);
    }
    emit(line);
}

void Trace::emit(const std::string& line) {
    if (m_mode == Mode::memory) {
        m_lines.push_back(line);
        return;
    }
    if (!m_file && !m_failed) {
        m_file = std::fopen(m_path.c_str(), "a");
        if (!m_file) {
            m_failed = true;
            std::fprintf(stderr, "vgalab: cannot write trace %s: %s\n", m_path.c_str(), std::strerror(errno));
            return;
        }
        std::setvbuf(m_file, nullptr, _IOFBF, 1 << 16);
    }
    if (m_file && !m_failed && (std::fputs(line.c_str(), m_file) == EOF || std::fputc('\n', m_file) == EOF))
        report_write_error();
}

void Trace::flush() {
    if (m_file && !m_failed && std::fflush(m_file) == EOF) report_write_error();
}

void Trace::report_write_error() {
    // Said once; the lines after it are dropped, as they could not follow on.
    m_failed = true;
    std::fprintf(stderr, "vgalab: cannot write trace %s: %s\n", m_path.c_str(), std::strerror(errno));
}

}  // namespace vgalab
