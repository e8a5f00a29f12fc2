// Recording of the graphics screen as an animated GIF, on the program's clock.
#include <gif_lib.h>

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

#include "files/frame_timing.h"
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
        m_pending.resize(static_cast<std::size_t>(Surface::width) * Surface::height);
        m_written.resize(m_pending.size());
    }

    ~GifRecorder() override { close_file(); }

    void observe(const Surface& surface, std::int64_t program_ns) override {
        if (!m_gif || surface.generation() == m_generation) return;
        if (m_changed_ns < 0) m_changed_ns = program_ns;
        // The picture shown now is merged into what follows it anyway: the
        // surface is looked at again later, not on every call of a busy loop.
        if (m_timing.too_soon(program_ns)) return;
        take(surface);
    }

    void finish(const Surface& surface, std::int64_t program_ns) override {
        if (!m_gif) return;
        if (surface.generation() != m_generation) {
            if (m_changed_ns < 0) m_changed_ns = program_ns;
            take(surface);
        }
        if (m_timing.started()) write_frame(m_timing.finish(program_ns));
        close_file(true);
    }

private:
    // The surface as it is now becomes the picture shown since the change was
    // first seen; the picture before it is written as a frame, unless it stood
    // too short and is merged into this one.
    void take(const Surface& surface) {
        m_generation = surface.generation();
        const std::int64_t at = m_changed_ns;
        m_changed_ns = -1;
        const std::uint8_t* pixels = surface.pixels();
        if (m_timing.started() && std::memcmp(m_pending.data(), pixels, m_pending.size()) == 0)
            return;  // the same picture: its time on screen goes on
        if (const auto delay = m_timing.next_picture(at)) {
            write_frame(*delay);
            if (!m_gif) return;
        }
        std::memcpy(m_pending.data(), pixels, m_pending.size());
    }

    // Writes the pending picture (the part that differs from the frame before)
    // with `delay` centiseconds.
    void write_frame(int delay) {
        Rect rect{0, 0, Surface::width, Surface::height};
        if (m_frames_written > 0) {
            rect = changed_rect(m_written.data(), m_pending.data());
            // A merged run can end on the picture of the frame before: one
            // unchanged pixel carries its delay.
            if (rect.width == 0) rect = {0, 0, 1, 1};
        }

        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        control.DelayTime = delay;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&control, extension);
        bool ok = EGifPutExtension(m_gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK &&
                  EGifPutImageDesc(m_gif, rect.left, rect.top, rect.width, rect.height, false, nullptr) == GIF_OK;
        for (int y = rect.top; ok && y < rect.top + rect.height; ++y) {
            GifPixelType* row =
                m_pending.data() + static_cast<std::size_t>(y) * Surface::width + static_cast<std::size_t>(rect.left);
            ok = EGifPutLine(m_gif, row, rect.width) == GIF_OK;
        }
        if (!ok) {
            fail(m_gif->Error);
            return;
        }
        mark_whole(*m_file);
        std::memcpy(m_written.data(), m_pending.data(), m_written.size());
        ++m_frames_written;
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
    FrameTiming m_timing;
    std::vector<std::uint8_t> m_pending;  // the picture shown now, not yet written
    std::vector<std::uint8_t> m_written;  // the picture of the last frame written
    int m_frames_written = 0;
    std::int64_t m_changed_ns = -1;       // when a change was first seen but not yet taken
    std::uint64_t m_generation = ~std::uint64_t{0};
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
    if (!has_gif_name(path))
        std::fprintf(stderr, "vgalab: the recording %s is a GIF (its name does not end in .gif)\n", path.c_str());
    mark_whole(*file);
    g_open_fd.store(file->fd);
    terminal_guard::set_abnormal_end_hook(&end_recording_abruptly);
    return std::make_unique<GifRecorder>(gif, std::move(file), path);
}

}  // namespace vgalab
