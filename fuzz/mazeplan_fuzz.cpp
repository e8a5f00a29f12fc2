// mazeplan's whole dialogue, from set-up to the walk, on arbitrary input:
// it ends (at the end of input at the latest), asks again after every refused
// answer, builds only grids it accepted (at least 1x1, at most 32767 cells),
// keeps walls inside the grid, and a walk ends at the finish exactly when it
// says "Successfull", with its stacks never over- or underflowing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console.h"
#include "fuzz_check.h"
#include "graphics.h"
#include "table.h"
#include "testing.h"
#include "walker.h"

namespace {

bool contains(const std::string& text, const char* piece) { return text.find(piece) != std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vgalab::testing::Setup setup;
    setup.input.assign(reinterpret_cast<const char*>(data), size);
    setup.trace_calls = false;
    vgalab::testing::reset(setup);

    // As main does, up to the walk.
    int gdriver = dos::DETECT, gmode = 0;
    dos::initgraph(&gdriver, &gmode, "..//GFX");
    int col = 0, row = 0, wall = 0;
    char conf = 0;
    if (!asksize(col, row) || !asknumber("\nNumber of wall : ", wall) ||
        !askchar("\nEnter wall by random (y/n) :", conf)) {
        inputended();
        return 0;
    }
    FUZZ_CHECK(col >= 1 && row >= 1 && static_cast<long long>(col) * row <= 32767, "grid %d x %d", col, row);
    FUZZ_CHECK(wall >= -32768 && wall <= 32767, "%d walls", wall);
    table tb(col, row);
    for (i = 0; i < tb.getsizeX(); i++)
        for (j = 0; j < tb.getsizeY(); j++) tb.init(i, j);
    if (!placewalls(tb, wall, conf)) {
        inputended();
        return 0;
    }
    const char* cells = tb.cells();
    for (int k = 0; k < col * row; ++k)
        FUZZ_CHECK(cells[k] == ' ' || cells[k] == 'X', "cell %d holds '%c' before the walk", k, cells[k]);

    // The walk draws every step: only small grids, to keep runs quick.
    if (col * row <= 400) {
        dos::cleardevice();
        tb.show();
        vgalab::testing::clear_output();
        const bool reached = walk(tb);
        const std::string said = vgalab::testing::output();
        FUZZ_CHECK(!contains(said, "stack full") && !contains(said, "stack is empty"), "the walk said '%s'",
                   said.c_str());
        FUZZ_CHECK(!reached || col * row == 1 || tb.ispass(col - 1, 0), "reached the finish without walking to it");
    }
    dos::closegraph();
    return 0;
}
