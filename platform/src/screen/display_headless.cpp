// The headless display draws nowhere: the surface is the picture, seen through
// snapshots, recording and the trace. Keys come from standard input.
// The none display cannot be opened, so initgraph fails as without an adapter.
#include "screen/display.h"

namespace vgalab {

namespace {

class HeadlessDisplay : public Display {
public:
    bool open(const DisplayContext&) override { return true; }
    void present(const Surface&) override {}
    void poll(KeyQueue&) override {}
    void wait(KeyQueue&, int) override {}
    int max_frames_per_second() const override { return 0; }
    void close() override {}
};

class NoneDisplay final : public HeadlessDisplay {
public:
    bool open(const DisplayContext&) override { return false; }
};

}  // namespace

std::unique_ptr<Display> make_headless_display() { return std::make_unique<HeadlessDisplay>(); }
std::unique_ptr<Display> make_none_display() { return std::make_unique<NoneDisplay>(); }

}  // namespace vgalab
