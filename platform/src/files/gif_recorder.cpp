// Recording of the graphics screen as an animated GIF, on the program's clock.
#include <gif_lib.h>

#include <algorithm>
#include <array>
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

#include "files/recorder.h"
#include "picture/surface.h"
#include "console/terminal_guard.h"

namespace vgalab {
namespace {

// The file is written with write(2), unbuffered, so that its length is always
// known. Whenever the file has to end early (a signal ends the program, a full
// disk, the file size limit) it is cut back to the last whole frame and closed
// with the trailer, leaving a GIF that decodes.
struct GifFile {
    int fd = -1;
    int error = 0;           // errno of the write that failed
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

int write_out(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* file = static_cast<GifFile*>(gif->UserData);
    int done = 0;
    while (done < length) {
        const ssize_t n = ::write(file->fd, bytes + done, static_cast<std::size_t>(length - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (file->error == 0) file->error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<int>(n);
    }
    file->written += done;
    return done;
}

// Marks the bytes written so far as whole frames.
void mark_whole(GifFile& file) {
    file.previous = file.whole;
    file.whole = file.written;
    g_open_previous.store(file.previous);
    g_open_whole.store(file.whole);
}

constexpr std::int64_t min_frame_ns = 40'000'000;   // 1/25 s
constexpr std::int64_t ns_per_cs = 10'000'000;
// The last picture stays up at least this long before the animation starts over.
constexpr std::int64_t last_frame_hold_ns = 1'000'000'000;

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};

// The smallest rectangle holding every pixel where a and b differ; empty when none.
Rect changed_rect(const std::uint8_t* a, const std::uint8_t* b) {
    int left = Surface::width, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < Surface::height; ++y) {
        const std::uint8_t* ra = a + static_cast<std::size_t>(y) * Surface::width;
        const std::uint8_t* rb = b + static_cast<std::size_t>(y) * Surface::width;
        if (std::memcmp(ra, rb, Surface::width) == 0) continue;
        if (top < 0) top = y;
        bottom = y;
        int x0 = 0;
        while (ra[x0] == rb[x0]) ++x0;
        int x1 = Surface::width - 1;
        while (ra[x1] == rb[x1]) --x1;
        left = std::min(left, x0);
        right = std::max(right, x1);
    }
    if (top < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

class GifRecorder final : public Recorder {
public:
    GifRecorder(GifFileType* gif, std::unique_ptr<GifFile> file, std::string path)
        : m_gif(gif), m_file(std::move(file)), m_path(std::move(path)) {
        m_shown.resize(static_cast<std::size_t>(Surface::width) * Surface::height);
    }

    ~GifRecorder() override { close_file(); }

    void observe(const Surface& surface, std::int64_t program_ns) override {
        if (!m_gif || surface.generation() == m_generation) return;
        if (m_have_frame && program_ns - m_frame_ns < min_frame_ns) {
            if (m_dirty_since < 0) m_dirty_since = program_ns;
            return;
        }
        take(surface, program_ns);
    }

    void finish(const Surface& surface, std::int64_t program_ns) override {
        if (!m_gif) return;
        if (surface.generation() != m_generation) take(surface, program_ns);
        if (m_have_frame && m_gif) {
            write_frame(std::max(program_ns, m_frame_ns + last_frame_hold_ns));
        }
        close_file(true);
    }

private:
    // A new picture: the one shown until now is written, with its delay ending
    // when this change was first seen (but no sooner than 1/25 s after it began).
    void take(const Surface& surface, std::int64_t program_ns) {
        m_generation = surface.generation();
        const std::uint8_t* pixels = surface.pixels();
        std::int64_t at = program_ns;
        if (m_have_frame) {
            const Rect rect = changed_rect(m_shown.data(), pixels);
            if (rect.width == 0) {
                m_dirty_since = -1;
                return;  // same picture as shown: its time on screen goes on
            }
            if (m_dirty_since >= 0) at = std::clamp(m_dirty_since, m_frame_ns + min_frame_ns, program_ns);
            write_frame(at);
            if (!m_gif) return;
            m_rect = rect;
        } else {
            m_rect = {0, 0, Surface::width, Surface::height};
            m_written_cs = (at + ns_per_cs / 2) / ns_per_cs;
        }
        std::memcpy(m_shown.data(), pixels, m_shown.size());
        m_frame_ns = at;
        m_have_frame = true;
        m_dirty_since = -1;
    }

    // Writes the picture held in m_shown (its changed rectangle) to stay up
    // until `until_ns`. Delays are rounded on the running total, so they add up
    // to the program's time without drift.
    void write_frame(std::int64_t until_ns) {
        const std::int64_t end_cs = (until_ns + ns_per_cs / 2) / ns_per_cs;
        const std::int64_t delay = std::clamp<std::int64_t>(end_cs - m_written_cs, 0, 65535);
        m_written_cs += delay;

        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        control.DelayTime = static_cast<int>(delay);
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&control, extension);
        bool ok = EGifPutExtension(m_gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK &&
                  EGifPutImageDesc(m_gif, m_rect.left, m_rect.top, m_rect.width, m_rect.height, false, nullptr) ==
                      GIF_OK;
        for (int y = m_rect.top; ok && y < m_rect.top + m_rect.height; ++y) {
            GifPixelType* row = m_shown.data() + static_cast<std::size_t>(y) * Surface::width +
                                static_cast<std::size_t>(m_rect.left);
            ok = EGifPutLine(m_gif, row, m_rect.width) == GIF_OK;
        }
        if (!ok) {
            fail(m_gif->Error);
            return;
        }
        mark_whole(*m_file);
    }

    // Writes the trailer (through EGifCloseFile) and closes the file.
    void close_file(bool finishing = false) {
        g_open_fd.store(-1);
        if (m_gif) {
            int error = 0;
            const bool ok = EGifCloseFile(m_gif, &error) != GIF_ERROR;
            m_gif = nullptr;
            if (!ok && finishing && !m_failed) {
                report(error);
                if (m_file->fd >= 0) end_at_whole(m_file->fd, m_file->whole, m_file->previous);
            }
        }
        if (m_file && m_file->fd >= 0) {
            ::close(m_file->fd);
            m_file->fd = -1;
        }
    }

    // A write failed: said once, the file ends after the last whole frame, and
    // the rest of the run is not recorded.
    void fail(int gif_error) {
        report(gif_error);
        g_open_fd.store(-1);
        end_at_whole(m_file->fd, m_file->whole, m_file->previous);
        ::close(m_file->fd);
        m_file->fd = -1;  // giflib's own end of the file goes nowhere
        close_file();
    }

    void report(int gif_error) {
        m_failed = true;
        const char* reason = m_file->error ? std::strerror(m_file->error) : GifErrorString(gif_error);
        std::fprintf(stderr, "vgalab: recording %s failed: %s\n", m_path.c_str(), reason ? reason : "write error");
    }

    bool failed() const override { return m_failed; }

    GifFileType* m_gif;
    std::unique_ptr<GifFile> m_file;
    std::string m_path;
    std::vector<std::uint8_t> m_shown;      // the picture of the frame not yet written
    Rect m_rect;                            // its part that differs from the frame before
    bool m_have_frame = false;
    std::int64_t m_frame_ns = 0;            // when it appeared
    std::int64_t m_dirty_since = -1;        // when a change was first seen but not yet taken
    std::int64_t m_written_cs = 0;          // centiseconds of delay written so far
    std::uint64_t m_generation = ~std::uint64_t{0};
    bool m_failed = false;
};

}  // namespace

std::unique_ptr<Recorder> make_gif_recorder(const std::string& path) {
    auto file = std::make_unique<GifFile>();
    file->fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file->fd < 0) {
        std::fprintf(stderr, "vgalab: cannot create recording %s: %s\n", path.c_str(), std::strerror(errno));
        return nullptr;
    }
    int error = 0;
    GifFileType* gif = EGifOpen(file.get(), write_out, &error);
    if (!gif) {
        const char* reason = GifErrorString(error);
        std::fprintf(stderr, "vgalab: cannot create recording %s: %s\n", path.c_str(),
                     reason ? reason : "open failed");
        ::close(file->fd);
        return nullptr;
    }
    std::array<GifColorType, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i].Red = static_cast<GifByteType>(palette[i] >> 16);
        colours[i].Green = static_cast<GifByteType>((palette[i] >> 8) & 0xFF);
        colours[i].Blue = static_cast<GifByteType>(palette[i] & 0xFF);
    }
    ColorMapObject* map = GifMakeMapObject(16, colours.data());
    EGifSetGifVersion(gif, true);
    // Loops for ever, as a picture on a page is expected to.
    static const GifByteType netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType loop_forever[] = {1, 0, 0};
    bool ok = map && EGifPutScreenDesc(gif, Surface::width, Surface::height, 4, 0, map) == GIF_OK &&
              EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
              EGifPutExtensionBlock(gif, sizeof netscape, netscape) == GIF_OK &&
              EGifPutExtensionBlock(gif, sizeof loop_forever, loop_forever) == GIF_OK &&
              EGifPutExtensionTrailer(gif) == GIF_OK;
    if (map) GifFreeMapObject(map);
    if (!ok) {
        std::fprintf(stderr, "vgalab: cannot write recording %s: %s\n", path.c_str(),
                     GifErrorString(gif->Error) ? GifErrorString(gif->Error) : "write error");
        EGifCloseFile(gif, &error);
        ::close(file->fd);
        return nullptr;
    }
    mark_whole(*file);
    g_open_fd.store(file->fd);
    terminal_guard::set_abnormal_end_hook(&end_recording_abruptly);
    return std::make_unique<GifRecorder>(gif, std::move(file), path);
}

}  // namespace vgalab
