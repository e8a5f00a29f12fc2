// A program in a browser page: pauses, key waits and busy loops hand control
// back to the browser, and console input is the keys typed on the page.
#include <algorithm>

#include "console/input.h"
#include "host/host.h"
#include "host/page.h"
#include "time/clock.h"

namespace vgalab::host {

namespace {

// The browser runs the page's timers at every other hand-over or so (a
// hand-over is a message, which it may take first): every 15 ms keeps the
// page's own work within 1/30 s.
constexpr std::int64_t hand_over_interval_ns = 15'000'000;
std::int64_t g_last_hand_over_ns = 0;
unsigned g_calls = 0;

void handed_over() { g_last_hand_over_ns = steady_ns(); }

// The page's keys, one byte per code. The page never ends its input.
class PageKeys final : public ByteSource {
public:
    long read(char* buf, std::size_t size, int timeout_ms) override {
        for (;;) {
            if (const std::size_t n = page::take_keys(buf, size)) return static_cast<long>(n);
            if (timeout_ms == 0) return -1;
            page::wait_for_key(timeout_ms);
            handed_over();
            if (timeout_ms > 0) {
                const std::size_t n = page::take_keys(buf, size);
                return n > 0 ? static_cast<long>(n) : -1;
            }
        }
    }
    bool is_terminal() const override { return false; }
    // Keys come one by one and the page shows none of them: console lines
    // are edited and echoed by the platform, as on a held terminal.
    bool hold_keys() override { return true; }
};

}  // namespace

void sleep_ns(std::int64_t ns) {
    page::sleep_ms(static_cast<int>(std::clamp<std::int64_t>((ns + 999'999) / 1'000'000, 0, 1 << 30)));
    handed_over();
}

void yield_if_due() {
    // A busy loop reads the clock millions of times a second: look at the
    // real clock only every 64th call.
    if ((++g_calls & 63) != 0) return;
    if (steady_ns() - g_last_hand_over_ns < hand_over_interval_ns) return;
    page::yield();
    handed_over();
}

std::unique_ptr<ByteSource> make_console_source() { return std::make_unique<PageKeys>(); }

}  // namespace vgalab::host
