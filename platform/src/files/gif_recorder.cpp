// Recording of the graphics screen as an animated GIF, on the program's clock.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "console/terminal_guard.h"
#include "files/frame_timing.h"
#include "files/gif_writer.h"
#include "files/recorder.h"
#include "picture/surface.h"

namespace vgalab {
namespace {

// The file is written with write(2), a frame at a time, so that its length is
// always known. Whenever the file has to end early (a signal ends the program,
// a full disk, the file size limit) it is cut back to the last whole frame and
// closed with the trailer, leaving a GIF that decodes.
struct GifFile {
    int fd = -1;
    int error = 0;  // errno of the write that failed
    std::int64_t written = 0;
    std::int64_t whole = 0;     // bytes up to the end of the last whole frame
    std::int64_t previous = 0;  // ... and of the one before, in case the trailer does not fit after it
};

std::atomic<int> g_open_fd{-1};
std::atomic<std::int64_t> g_open_whole{0};
std::atomic<std::int64_t> g_open_previous{0};

// Async-signal-safe.
bool end_at(int fd, std::int64_t at) {
    const char trailer = ';';
    return ::ftruncate(fd, at) == 0 && ::lseek(fd, at, SEEK_SET) == at && ::write(fd, &trailer, 1) == 1;
}

// The trailer after the last whole frame or, when even that one byte does not
// fit (the size limit falls right there), after the frame before.
void end_at_whole(int fd, std::int64_t whole, std::int64_t previous) {
    if (!end_at(fd, whole) && previous < whole) end_at(fd, previous);
}

void end_recording_abruptly() {
    const int fd = g_open_fd.exchange(-1);
    if (fd < 0) return;
    end_at_whole(fd, g_open_whole.load(), g_open_previous.load());
}

// All of `bytes`, or false with the reason in file.error.
bool write_out(GifFile& file, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(file.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (file.error == 0) file.error = n < 0 ? errno : EIO;
            file.written += static_cast<std::int64_t>(done);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    file.written += static_cast<std::int64_t>(done);
    return true;
}

// Marks the bytes written so far as whole frames.
void mark_whole(GifFile& file) {
    file.previous = file.whole;
    file.whole = file.written;
    g_open_previous.store(file.previous);
    g_open_whole.store(file.whole);
}

using Rect = GifRect;

// The smallest rectangle holding every pixel where a and b differ, looking
// only at the rows where `may_differ` holds; empty when none.
template <typename Rows>
Rect changed_rect(const std::uint8_t* a, const std::uint8_t* b, Rows may_differ) {
    int left = Surface::width, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < Surface::height; ++y) {
        if (!may_differ(y)) continue;
        const std::uint8_t* ra = a + static_cast<std::size_t>(y) * Surface::width;
        const std::uint8_t* rb = b + static_cast<std::size_t>(y) * Surface::width;
        if (std::memcmp(ra, rb, Surface::width) == 0) continue;
        if (top < 0) top = y;
        bottom = y;
        // Eight pixels at a time from each end, then the one that differs.
        int x0 = 0;
        while (x0 + 8 <= Surface::width && std::memcmp(ra + x0, rb + x0, 8) == 0) x0 += 8;
        while (ra[x0] == rb[x0]) ++x0;
        int x1 = Surface::width;
        while (x1 - 8 >= 0 && std::memcmp(ra + x1 - 8, rb + x1 - 8, 8) == 0) x1 -= 8;
        --x1;
        while (ra[x1] == rb[x1]) --x1;
        left = std::min(left, x0);
        right = std::max(right, x1);
    }
    if (top < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

std::uint8_t* row_of(std::vector<std::uint8_t>& picture, int y) {
    return picture.data() + static_cast<std::size_t>(y) * Surface::width;
}

class GifRecorder final : public Recorder {
public:
    GifRecorder(std::unique_ptr<GifFile> file, std::string path) : m_file(std::move(file)), m_path(std::move(path)) {
        m_pending.resize(static_cast<std::size_t>(Surface::width) * Surface::height);
        m_written.resize(m_pending.size());
    }

    ~GifRecorder() override { close_file(); }

    void observe(const Surface& surface, std::int64_t program_ns) override {
        if (!recording() || surface.generation() == m_generation) return;
        if (m_changed_ns < 0) m_changed_ns = program_ns;
        // The picture shown now is merged into what follows it anyway: the
        // surface is looked at again later, not on every call of a busy loop.
        if (m_timing.too_soon(program_ns)) return;
        take(surface);
    }

    void finish(const Surface& surface, std::int64_t program_ns) override {
        if (!recording()) return;
        if (surface.generation() != m_generation) {
            if (m_changed_ns < 0) m_changed_ns = program_ns;
            take(surface);
        }
        if (m_timing.started()) write_frame(surface, m_timing.finish(program_ns));
        close_file(true);
    }

private:
    // The surface as it is now becomes the picture shown since the change was
    // first seen; the picture before it is written as a frame, unless it stood
    // too short and is merged into this one. Only the rows that changed since
    // the last look are compared and copied.
    void take(const Surface& surface) {
        const std::uint64_t seen = m_taken_generation;
        m_generation = surface.generation();
        m_taken_generation = m_generation;
        const std::int64_t at = m_changed_ns;
        m_changed_ns = -1;
        const std::uint8_t* pixels = surface.pixels();
        auto changed = [&](int y) { return !m_timing.started() || surface.row_generation(y) > seen; };
        if (m_timing.started() && changed_rect(m_pending.data(), pixels, changed).width == 0)
            return;  // the same picture: its time on screen goes on
        if (const auto delay = m_timing.next_picture(at)) {
            write_frame(surface, *delay);
            if (!recording()) return;
        }
        for (int y = 0; y < Surface::height; ++y)
            if (changed(y))
                std::memcpy(row_of(m_pending, y), pixels + static_cast<std::size_t>(y) * Surface::width,
                            Surface::width);
        m_pending_generation = m_generation;
    }

    // Writes the pending picture (the part that differs from the frame before)
    // with `delay` centiseconds.
    void write_frame(const Surface& surface, int delay) {
        Rect rect{0, 0, Surface::width, Surface::height};
        if (m_frames_written > 0) {
            // Rows untouched since the picture last written was taken are the same in both.
            rect = changed_rect(m_written.data(), m_pending.data(),
                                [&](int y) { return surface.row_generation(y) > m_written_generation; });
            // A merged run can end on the picture of the frame before: one
            // unchanged pixel carries its delay.
            if (rect.width == 0) rect = {0, 0, 1, 1};
        }

        m_bytes.clear();
        m_writer.frame(m_pending.data(), m_frames_written > 0 ? m_written.data() : nullptr, rect, delay, m_bytes);
        if (!write_out(*m_file, m_bytes)) {
            fail();
            return;
        }
        mark_whole(*m_file);
        for (int y = rect.top; y < rect.top + rect.height; ++y)
            std::memcpy(row_of(m_written, y), row_of(m_pending, y), Surface::width);
        m_written_generation = m_pending_generation;
        ++m_frames_written;
    }

    bool recording() const { return m_file && m_file->fd >= 0; }

    // Writes the trailer and closes the file.
    void close_file(bool finishing = false) {
        g_open_fd.store(-1);
        if (!recording()) return;
        m_bytes.clear();
        GifWriter::finish(m_bytes);
        if (!write_out(*m_file, m_bytes) && finishing && !m_failed) {
            report();
            end_at_whole(m_file->fd, m_file->whole, m_file->previous);
        }
        ::close(m_file->fd);
        m_file->fd = -1;
    }

    // A write failed: said once, the file ends after the last whole frame, and
    // the rest of the run is not recorded.
    void fail() {
        report();
        g_open_fd.store(-1);
        end_at_whole(m_file->fd, m_file->whole, m_file->previous);
        ::close(m_file->fd);
        m_file->fd = -1;
    }

    void report() {
        m_failed = true;
        std::fprintf(stderr, "vgalab: recording %s failed: %s\n", m_path.c_str(),
                     std::strerror(m_file->error ? m_file->error : EIO));
    }

    bool failed() const override { return m_failed; }

    std::unique_ptr<GifFile> m_file;
    GifWriter m_writer;
    std::vector<std::uint8_t> m_bytes;  // the frame being written
    std::string m_path;
    FrameTiming m_timing;
    std::vector<std::uint8_t> m_pending;  // the picture shown now, not yet written
    std::vector<std::uint8_t> m_written;  // the picture of the last frame written
    int m_frames_written = 0;
    std::int64_t m_changed_ns = -1;  // when a change was first seen but not yet taken
    std::uint64_t m_generation = ~std::uint64_t{0};
    std::uint64_t m_taken_generation = 0;    // the surface's generation at the last look
    std::uint64_t m_pending_generation = 0;  // ... when the pending picture was copied
    std::uint64_t m_written_generation = 0;  // ... and the picture last written
    bool m_failed = false;
};

bool has_gif_name(const std::string& path) {
    if (path.size() < 4) return false;
    std::string end = path.substr(path.size() - 4);
    for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return end == ".gif";
}

}  // namespace

std::unique_ptr<Recorder> make_gif_recorder(const std::string& path) {
    auto file = std::make_unique<GifFile>();
    file->fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file->fd < 0) {
        std::fprintf(stderr, "vgalab: cannot create recording %s: %s\n", path.c_str(), std::strerror(errno));
        return nullptr;
    }
    std::vector<std::uint8_t> start;
    GifWriter::start(start);
    if (!write_out(*file, start)) {
        std::fprintf(stderr, "vgalab: cannot write recording %s: %s\n", path.c_str(), std::strerror(file->error));
        ::close(file->fd);
        return nullptr;
    }
    if (!has_gif_name(path))
        std::fprintf(stderr, "vgalab: the recording %s is a GIF (its name does not end in .gif)\n", path.c_str());
    mark_whole(*file);
    g_open_fd.store(file->fd);
    terminal_guard::set_abnormal_end_hook(&end_recording_abruptly);
    return std::make_unique<GifRecorder>(std::move(file), path);
}

}  // namespace vgalab
