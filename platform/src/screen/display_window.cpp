// The window display: the surface in an SDL2 window, scaled by the largest
// whole factor that fits and letterboxed, with its keys.
#include <SDL.h>
#include <SDL_syswm.h>

#include <dlfcn.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "console/keyboard.h"
#include "console/terminal_guard.h"
#include "picture/surface.h"
#include "screen/display.h"

namespace vgalab {
namespace {

// SDL2 is loaded when a window is first asked for, not linked: a program that
// never opens a window then starts without loading it and the dozens of
// libraries it pulls in. These are the functions the window uses.
#define VGALAB_SDL_FUNCTIONS(X) \
    X(CreateWindow) \
    X(DestroyWindow) \
    X(GetCurrentVideoDriver) \
    X(GetError) \
    X(GetWindowFlags) \
    X(GetWindowSurface) \
    X(GetWindowWMInfo) \
    X(InitSubSystem) \
    X(LockSurface) \
    X(MapRGB) \
    X(PollEvent) \
    X(Quit) \
    X(QuitSubSystem) \
    X(SetHint) \
    X(SetWindowFullscreen) \
    X(StartTextInput) \
    X(UnlockSurface) \
    X(UpdateWindowSurface) \
    X(UpdateWindowSurfaceRects) \
    X(WaitEventTimeout)

struct SdlLibrary {
#define VGALAB_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
    VGALAB_SDL_FUNCTIONS(VGALAB_SDL_POINTER)
#undef VGALAB_SDL_POINTER
};

// The run-time name of SDL 2 on Linux, found the way the dynamic linker finds
// any library (LD_LIBRARY_PATH, the cache, the system folders).
constexpr const char* sdl_library_name = "libSDL2-2.0.so.0";

const SdlLibrary* g_sdl = nullptr;

// Loads SDL2 once (it stays loaded: it may have threads and exit handlers of
// its own); false after putting the reason in `why`.
bool load_sdl(std::string& why) {
    static SdlLibrary library;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        void* handle = ::dlopen(sdl_library_name, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* error = ::dlerror();
            failure = std::string("SDL2 cannot be loaded (") + (error ? error : sdl_library_name) + ")";
        }
#define VGALAB_SDL_LOAD(name) \
    if (handle && failure.empty()) { \
        library.name = reinterpret_cast<decltype(library.name)>(::dlsym(handle, "SDL_" #name)); \
        if (!library.name) failure = "SDL2 has no SDL_" #name; \
    }
        VGALAB_SDL_FUNCTIONS(VGALAB_SDL_LOAD)
#undef VGALAB_SDL_LOAD
        if (failure.empty()) g_sdl = &library;
    }
    why = failure;
    return g_sdl != nullptr;
}

// The X connection of the open window, for the abnormal-end hook: shutting
// its socket down is async-signal-safe, and the server then takes the window
// away at once, whatever state the library was in when the signal came.
std::atomic<int> g_x11_socket{-1};

void drop_window_connection() {
    int fd = g_x11_socket.exchange(-1);
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

// Exit status when the user closes the window: the same as for Ctrl+C, since
// both are the user interrupting the program.
constexpr int interrupted_status = 130;

// The scan code of a cursor, editing or function key; 0 for other keys.
int extended_scan_code(SDL_Keycode key) {
    switch (key) {
    case SDLK_UP: return scan::up;
    case SDLK_DOWN: return scan::down;
    case SDLK_LEFT: return scan::left;
    case SDLK_RIGHT: return scan::right;
    case SDLK_HOME: return scan::home;
    case SDLK_END: return scan::end;
    case SDLK_PAGEUP: return scan::page_up;
    case SDLK_PAGEDOWN: return scan::page_down;
    case SDLK_INSERT: return scan::insert;
    case SDLK_DELETE: return scan::del;
    case SDLK_F11: return scan::f11;
    case SDLK_F12: return scan::f12;
    default:
        if (key >= SDLK_F1 && key <= SDLK_F10) return scan::f1 + static_cast<int>(key - SDLK_F1);
        return 0;
    }
}

// SDL falls back to its offscreen driver when no display server answers. A
// window nobody can see would wait for keys for ever, so that counts as no
// window, unless the user named the driver in SDL_VIDEODRIVER.
bool init_visible_video() {
    if (g_sdl->InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = g_sdl->GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool invisible = !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
    if (invisible && !(asked && *asked)) {
        g_sdl->QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

// What SDL said when it found no display server to show a window on.
void report_no_server() {
    const char* reason = g_sdl->GetError();
    std::fprintf(stderr, "vgalab: cannot open a window: no display server can be reached%s%s\n",
                 reason && *reason ? ": " : "", reason && *reason ? reason : "");
}

class WindowDisplay final : public Display {
public:
    ~WindowDisplay() override { close(); }

    bool open(const DisplayContext& context) override {
        if (m_window) return true;
        // Ctrl+C in the starting terminal is the terminal guard's business.
        g_sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (!m_video) {
            if (!init_visible_video()) {
                report_no_server();
                return false;
            }
            m_video = true;
        }
        m_window =
            g_sdl->CreateWindow(context.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Surface::width,
                                Surface::height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        SDL_Surface* target = m_window ? g_sdl->GetWindowSurface(m_window) : nullptr;
        if (!target || target->format->BytesPerPixel != 4) {
            const char* reason = target ? "the window's pixels are not 32 bits" : g_sdl->GetError();
            std::fprintf(stderr, "vgalab: cannot open a window: %s\n",
                         reason && *reason ? reason : "the display server refused it");
            close();
            return false;
        }
        remember_connection();
        terminal_guard::set_abnormal_end_hook(&drop_window_connection);
        g_sdl->StartTextInput();
        m_generation_shown = 0;
        m_redraw = true;
        m_keys.clear();
        return true;
    }

    void present(const Surface& surface) override {
        if (!m_window) return;
        m_shown = &surface;
        pump_events();
        if (m_redraw || surface.generation() != m_generation_shown) draw(surface);
        else if (m_reshow) show_all();
    }

    // A window resized or uncovered while the program waits is put right at
    // once, with the picture it showed last.
    void poll(KeyQueue& keys) override {
        if (!m_window) return;
        pump_events();
        if (m_redraw && m_shown) draw(*m_shown);
        else if (m_reshow) show_all();
        while (!m_keys.empty()) keys.push(m_keys.pop());
    }

    void wait(KeyQueue& keys, int timeout_ms) override {
        if (!m_window) return;
        if (m_keys.empty()) g_sdl->WaitEventTimeout(nullptr, timeout_ms > 0 ? timeout_ms : 0);
        poll(keys);
    }

    int max_frames_per_second() const override { return 60; }

    void close() override {
        if (!m_video) return;
        m_video = false;
        g_x11_socket.store(-1);
        if (m_window) g_sdl->DestroyWindow(m_window);
        m_window = nullptr;
        g_sdl->QuitSubSystem(SDL_INIT_VIDEO);
        g_sdl->Quit();
    }

private:
    void remember_connection() {
#if defined(SDL_VIDEO_DRIVER_X11)
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (g_sdl->GetWindowWMInfo(m_window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
            g_x11_socket.store(ConnectionNumber(info.info.x11.display));
#endif
    }

    // The picture drawn straight into the window's own pixels (shared memory
    // with the X server where it can), at the largest whole scale that fits,
    // centred on black; a window smaller than the picture gets it shrunk to
    // fit instead. Only the rows that changed since the last present are
    // drawn and sent, unless the window's size or contents were lost.
    void draw(const Surface& surface) {
        SDL_Surface* target = g_sdl->GetWindowSurface(m_window);
        if (!target || target->format->BytesPerPixel != 4) return;
        if (target->w != m_target_w || target->h != m_target_h) {
            m_target_w = target->w;
            m_target_h = target->h;
            m_redraw = true;
        }
        const Layout layout = layout_for(target->w, target->h);
        if (g_sdl->LockSurface(target) != 0) return;
        std::uint32_t colours[16];
        for (int i = 0; i < 16; ++i)
            colours[i] =
                g_sdl->MapRGB(target->format, static_cast<std::uint8_t>(palette[i] >> 16),
                              static_cast<std::uint8_t>(palette[i] >> 8), static_cast<std::uint8_t>(palette[i]));
        auto* base = static_cast<std::uint8_t*>(target->pixels);
        auto out_row = [&](int y) {
            return reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * target->pitch);
        };
        if (m_redraw)
            for (int y = 0; y < target->h; ++y) std::fill_n(out_row(y), target->w, colours[0]);
        int first = Surface::height, last = -1;
        const std::uint8_t* pixels = surface.pixels();
        for (int sy = 0; sy < Surface::height; ++sy) {
            if (!m_redraw && surface.row_generation(sy) <= m_generation_shown) continue;
            first = std::min(first, sy);
            last = sy;
            const std::uint8_t* in = pixels + static_cast<std::size_t>(sy) * Surface::width;
            const int y0 = layout.y + sy * layout.h / Surface::height,
                      y1 = layout.y + (sy + 1) * layout.h / Surface::height;
            if (y0 == y1) continue;  // shrunk: this row is not shown
            std::uint32_t* out = out_row(y0) + layout.x;
            for (int tx = 0; tx < layout.w; ++tx) out[tx] = colours[in[tx * Surface::width / layout.w] & 15];
            for (int y = y0 + 1; y < y1; ++y) std::memcpy(out_row(y) + layout.x, out, sizeof(std::uint32_t) * layout.w);
        }
        g_sdl->UnlockSurface(target);
        m_generation_shown = surface.generation();
        if (m_redraw) {
            m_redraw = false;
            show_all();
        } else if (last >= 0) {
            const int y0 = layout.y + first * layout.h / Surface::height;
            const int y1 = layout.y + (last + 1) * layout.h / Surface::height;
            SDL_Rect band{layout.x, y0, layout.w, std::max(1, y1 - y0)};
            g_sdl->UpdateWindowSurfaceRects(m_window, &band, 1);
        }
    }

    // Sends the whole window again (it was uncovered, or redrawn).
    void show_all() {
        g_sdl->UpdateWindowSurface(m_window);
        m_reshow = false;
    }

    struct Layout {
        int x, y, w, h;
    };

    static Layout layout_for(int out_w, int out_h) {
        const int factor = std::min(out_w / Surface::width, out_h / Surface::height);
        Layout target{};
        if (factor >= 1) {
            target.w = Surface::width * factor;
            target.h = Surface::height * factor;
        } else if (out_w * Surface::height < out_h * Surface::width) {
            target.w = std::max(1, out_w);
            target.h = std::max(1, out_w * Surface::height / Surface::width);
        } else {
            target.h = std::max(1, out_h);
            target.w = std::max(1, out_h * Surface::width / Surface::height);
        }
        target.x = (out_w - target.w) / 2;
        target.y = (out_h - target.h) / 2;
        return target;
    }

    void pump_events() {
        SDL_Event event;
        while (g_sdl->PollEvent(&event)) handle(event);
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
        case SDL_QUIT: end_program(); break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) end_program();
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_RESTORED)
                m_reshow = true;
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) m_redraw = true;
            break;
        case SDL_TEXTINPUT:
            // Printable characters come as text so that Shift and the keyboard
            // layout are honoured; bytes outside ASCII have no code here.
            for (const char* c = event.text.text; *c; ++c) {
                auto byte = static_cast<unsigned char>(*c);
                if (byte >= 32 && byte < 127) m_keys.push(byte);
            }
            break;
        case SDL_KEYDOWN: key_down(event.key.keysym); break;
        default: break;
        }
    }

    void key_down(const SDL_Keysym& keysym) {
        const bool alt = (keysym.mod & KMOD_ALT) != 0;
        const bool ctrl = (keysym.mod & KMOD_CTRL) != 0;
        switch (keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (alt) {
                toggle_fullscreen();
            } else {
                m_keys.push(13);
            }
            return;
        case SDLK_BACKSPACE: m_keys.push(8); return;
        case SDLK_TAB: m_keys.push(9); return;
        case SDLK_ESCAPE: m_keys.push(27); return;
        default: break;
        }
        if (int code = extended_scan_code(keysym.sym)) {
            m_keys.push_extended(code);
            return;
        }
        // Control letters give no text event; Ctrl+C interrupts, as it does in a terminal.
        if (ctrl && !alt && keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) {
            if (keysym.sym == SDLK_c) end_program();
            m_keys.push(static_cast<int>(keysym.sym - SDLK_a) + 1);
        }
    }

    void toggle_fullscreen() {
        const bool full = (g_sdl->GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        g_sdl->SetWindowFullscreen(m_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        m_redraw = true;
    }

    // The user closed the window: it goes at once, then the program ends
    // through exit() so that the terminal is restored and a recording is finished.
    [[noreturn]] void end_program() {
        close();
        std::exit(interrupted_status);
    }

    // Video is started by the factory, which has just seen a display server
    // answer, and kept for the window: stopping and starting it again at once
    // could leave the server without clients, and an X server then resets
    // itself and drops a client that connects during the reset.
    bool m_video = true;
    SDL_Window* m_window = nullptr;
    KeyQueue m_keys;
    std::uint64_t m_generation_shown = 0;
    const Surface* m_shown = nullptr;  // the surface presented last (it outlives the display)
    bool m_redraw = true;              // the whole window, its black border too
    bool m_reshow = false;             // the window's pixels sent again as they are
    int m_target_w = 0, m_target_h = 0;
};

}  // namespace

// Only when a display server answers, so that the automatic choice can move on
// to the terminal when it does not.
std::unique_ptr<Display> make_window_display(bool chosen) {
    std::string why;
    if (!load_sdl(why)) {
        if (chosen) std::fprintf(stderr, "vgalab: cannot open a window: %s\n", why.c_str());
        return nullptr;
    }
    g_sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!init_visible_video()) {
        if (chosen) report_no_server();
        return nullptr;
    }
    return std::make_unique<WindowDisplay>();
}

}  // namespace vgalab
