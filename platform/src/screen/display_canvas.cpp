// The canvas display: the surface in the page's <canvas id="screen">, one
// canvas pixel per surface pixel in the exact palette colours (the page scales
// it up without smoothing), with the keys typed on the page.
#include "screen/display.h"

#include "console/keyboard.h"
#include "host/page.h"
#include "picture/surface.h"

namespace vgalab {

namespace {

class CanvasDisplay final : public Display {
public:
    bool open(const DisplayContext&) override { return page::open_screen(); }

    void present(const Surface& surface) override {
        m_surface = &surface;
        // The canvas keeps its pixels: an unchanged surface needs no drawing.
        if (m_drawn && surface.generation() == m_drawn_generation) return;
        page::show_screen(surface.pixels());
        m_drawn = true;
        m_drawn_generation = surface.generation();
    }

    void poll(KeyQueue& keys) override {
        char codes[64];
        while (const std::size_t n = page::take_keys(codes, sizeof codes))
            for (std::size_t i = 0; i < n; ++i) keys.push(static_cast<unsigned char>(codes[i]));
    }

    void wait(KeyQueue& keys, int timeout_ms) override {
        // While the program waits, the page shows what it drew last, even when
        // the last present came too soon after the one before to be drawn.
        if (m_surface) present(*m_surface);
        page::wait_for_key(timeout_ms);
        poll(keys);
    }

    int max_frames_per_second() const override { return 30; }
    void close() override {
        if (m_surface) present(*m_surface);  // the last picture stays on the canvas
        page::close_screen();
    }

private:
    const Surface* m_surface = nullptr;  // the surface of the last present
    bool m_drawn = false;
    std::uint64_t m_drawn_generation = 0;
};

}  // namespace

std::unique_ptr<Display> make_canvas_display(bool) { return std::make_unique<CanvasDisplay>(); }

}  // namespace vgalab
