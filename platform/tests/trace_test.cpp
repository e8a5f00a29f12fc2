#include <gtest/gtest.h>

#include <sys/stat.h>
#include <string>

#include "files/trace.h"
#include "testkit.h"

namespace vgalab {
namespace {

off_t size_of(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// Two runs sharing one trace file: the first fills its buffer with lines that
// carry text, the second writes while the first still holds the rest of its
// lines. Each line lands whole, whatever line the buffer filled up in.
TEST(Trace, RunsSharingAFileInterleaveWholeLines) {
    const testkit::TempDir dir("vgalab-trace");
    const std::string path = dir.path("trace");
    const std::string text(150, 'x');
    const std::string first_line = "outtextxy 10 20 \"" + text + "\"";
    const std::string second_line = "getch 13";

    Trace first, second;
    first.to_file(path);
    second.to_file(path);
    int calls = 0;
    while (size_of(path) == 0) {
        first.call("outtextxy", {10, 20}, text.c_str());
        ASSERT_LT(++calls, 10000) << "the buffer never went out";
    }
    second.call("getch", {13});
    second.flush();
    first.flush();

    const auto lines = testkit::split_lines(testkit::read_file(path));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(calls) + 1);
    int firsts = 0;
    for (const auto& line : lines) {
        if (line == first_line) ++firsts;
        else EXPECT_EQ(line, second_line);
    }
    EXPECT_EQ(firsts, calls);
}

}  // namespace
}  // namespace vgalab
