// What the platform needs from the place it runs in: a native process, or a
// browser page. In a page the program shares one thread with the page, so it
// must hand control back to the browser now and then, or the tab freezes and
// no key ever arrives.
#pragma once

#include <cstdint>
#include <memory>

namespace vgalab {

class ByteSource;

namespace host {

#ifdef __EMSCRIPTEN__
inline constexpr bool shares_thread_with_page = true;
#else
inline constexpr bool shares_thread_with_page = false;
#endif

// Sleeps for `ns` nanoseconds of real time; in a page the browser runs meanwhile.
void sleep_ns(std::int64_t ns);

// In a page: hands control to the browser often enough that the page's own
// work runs within 1/30 s. Called from every platform call (clock readings
// among them), so a busy loop keeps the page answering; cheap between
// hand-overs. Natively nothing.
void yield_if_due();

// Where console input comes from: standard input natively, the page's keys in a page.
std::unique_ptr<ByteSource> make_console_source();

}  // namespace host
}  // namespace vgalab
