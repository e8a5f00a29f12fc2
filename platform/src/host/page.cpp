/*
 * Forwards the page functions to the script's vgalabPage object, except that sleeping uses a plain
 * browser timer. The EM_JS calls run straight through, while the EM_ASYNC_JS ones suspend the
 * program until the awaited promise settles. Pointers arrive as offsets into HEAPU8, and the
 * subarray views share the program's memory rather than copy it.
 */
#include "host/page.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, vgalab_page_take_keys, (char* codes, int size), {
    return vgalabPage.takeKeys(HEAPU8.subarray(codes, codes + size));
});
// A message rather than a timer: nested timers are clamped to 4 ms.
EM_ASYNC_JS(void, vgalab_page_yield, (), { await vgalabPage.yieldToBrowser(); });
EM_ASYNC_JS(void, vgalab_page_wait_key, (int timeout_ms), { await vgalabPage.waitForKey(timeout_ms); });
EM_ASYNC_JS(void, vgalab_page_sleep, (int ms), { await new Promise((done) => setTimeout(done, ms)); });
EM_JS(int, vgalab_page_open_screen, (), { return vgalabPage.openScreen() ? 1 : 0; });
EM_JS(void, vgalab_page_show_screen, (const unsigned char* indices), {
    vgalabPage.showScreen(HEAPU8.subarray(indices, indices + 640 * 480));
});
EM_JS(void, vgalab_page_close_screen, (), { vgalabPage.closeScreen(); });
// clang-format on

namespace vgalab::page {

std::size_t take_keys(char* codes, std::size_t size) {
    // The cap keeps the cast to int in range; a larger buffer gets at most 65536 codes a call.
    const int n = vgalab_page_take_keys(codes, static_cast<int>(size < 65536 ? size : 65536));
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}
void wait_for_key(int timeout_ms) { vgalab_page_wait_key(timeout_ms); }
void yield() { vgalab_page_yield(); }
void sleep_ms(int ms) { vgalab_page_sleep(ms); }
bool open_screen() { return vgalab_page_open_screen() != 0; }
void show_screen(const std::uint8_t* indices) { vgalab_page_show_screen(indices); }
void close_screen() { vgalab_page_close_screen(); }

}  // namespace vgalab::page
