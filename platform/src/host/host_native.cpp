// A native process owns its thread: sleeping is sleeping, and nothing waits
// for a hand-over.
#include <chrono>
#include <thread>

#include "host/host.h"

#include "console/input.h"

namespace vgalab::host {

void sleep_ns(std::int64_t ns) {
    if (ns > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
}

void yield_if_due() {}

std::unique_ptr<ByteSource> make_console_source() { return make_stdin_source(); }

}  // namespace vgalab::host
