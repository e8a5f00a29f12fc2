/*
 * Runs the file and timing steps on real files in a temporary directory and watches list, fp,
 * start and end, the globals those steps share. The fixture gives each test a fresh directory, a
 * rewound generator and a list filled with -1. Round trips come first, then the reader's stopping
 * rules and its cut to 16 bits, then the error messages, and last the clock arithmetic.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console.h"
#include "driver.h"
#include "sort.h"
#include "testing.h"

namespace {

namespace fs = std::filesystem;

class Driver : public testing::Test {
protected:
    void SetUp() override {
        vgalab::testing::reset();
        std::string pattern = (fs::temp_directory_path() / "sortbench-XXXXXX").string();
        // mkdtemp overwrites the X's in place, hence the mutable string; dir is set only once the
        // directory exists.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        std::fill(std::begin(list), std::end(list), std::int16_t{-1});
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    void write_file(const std::string& name, const std::string& text) const { std::ofstream(path(name)) << text; }

    std::string read_file(const std::string& name) const {
        std::ifstream in(path(name));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir;
};

std::string numbers_text(int first, int count) {
    std::string text;
    for (int i = 0; i < count; i++) {
        text += std::to_string(first + i) + "\n";
    }
    return text;
}

TEST_F(Driver, DataFileHoldsTheGeneratorsNumbersAndReadsBackInOrder) {
    ASSERT_TRUE(writedata(path("data").c_str()));
    EXPECT_EQ(fp, nullptr);

    // Rewinds the generator, so the loop below draws the sequence writedata drew.
    vgalab::testing::reset();
    std::string expected;
    for (int i = 0; i < max; i++) {
        expected += std::to_string(dos::rand()) + "\n";
    }
    const std::string text = read_file("data");
    // Pins the first two numbers themselves; the full comparison below would also pass if both
    // sides changed together.
    EXPECT_EQ(text.substr(0, 8), "346\n130\n");
    EXPECT_EQ(text, expected);

    ASSERT_TRUE(readdata(path("data").c_str()));
    EXPECT_EQ(fp, nullptr);
    std::string got;
    for (int i = 0; i < max; i++) {
        got += std::to_string(list[i]) + "\n";
    }
    EXPECT_EQ(got, expected);
}

TEST_F(Driver, OutputFileHoldsTheWholeList) {
    for (int i = 0; i < max; i++) {
        list[i] = static_cast<std::int16_t>(i - 14500);
    }
    ASSERT_TRUE(writelist(path("out").c_str()));
    EXPECT_EQ(read_file("out"), numbers_text(-14500, max));
}

TEST_F(Driver, ReadingStopsAtEndOfFileAtAWordNotANumberAndWhenListIsFull) {
    struct Case {
        std::string name, text;
        int read;  // numbers that land in list, from index 0
        int first;
    };
    const Case cases[] = {
        {"short file", "5\n6\n7\n", 3, 5},
        {"any layout", "  5 6\n\n7\t8", 4, 5},
        {"word not a number", "5\n6\nseven\n8\n", 2, 5},
        {"number glued to a word", "5\n6x\n7\n", 2, 5},
        {"too many numbers", numbers_text(1, max + 100), max, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(std::begin(list), std::end(list), std::int16_t{-1});
        write_file("in", c.text);
        ASSERT_TRUE(readdata(path("in").c_str()));
        EXPECT_EQ(fp, nullptr);
        for (int i = 0; i < c.read; i++) {
            ASSERT_EQ(list[i], c.first + i) << "index " << i;
        }
        // The rest must still be the -1 of the fill. For "number glued to a word", 5 and 6 are
        // read, the x ends the data and 28998 markers remain; for the full list both sides are 0.
        EXPECT_EQ(std::count(list + c.read, list + max, std::int16_t{-1}), max - c.read);
    }
}

// Values outside 16 bits keep their low 16 bits, as they always did; the first
// one is reported with its line, once for each file however often it is read.
TEST_F(Driver, ValuesOutside16BitsAreKeptCutAndReportedOncePerFile) {
    struct Case {
        std::string text;
        std::vector<std::int16_t> read;
        std::string report;  // after "sortbench: NAME "
    };
    const Case cases[] = {
        {"1\n\n70000\n-70000\n", {1, 4464, -4464}, "line 3: 70000 is outside -32768..32767, read as 4464\n"},
        {"32767 -32768\n+32768\n",
         {32767, -32768, -32768},
         "line 2: +32768 is outside -32768..32767, read as -32768\n"},
        {"5\n99999999999\n", {5, -6145}, "line 2: 99999999999 is outside -32768..32767, read as -6145\n"},
        {"5\n" + std::string(60, '9') + "\n",
         {5, -1},
         "line 2: " + std::string(40, '9') + "... is outside -32768..32767, read as -1\n"},
        {"-5 32767\n", {-5, 32767}, ""},
    };
    // readlist remembers reported names for the whole run, so each case needs a name of its own.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string name = path("in" + std::to_string(n++));
        // write_file puts dir in front again, so the directory and its separator are cut off here.
        write_file(name.substr(dir.string().size() + 1), c.text);
        for (int again = 0; again < 2; again++) {
            testing::internal::CaptureStderr();
            ASSERT_TRUE(readdata(name.c_str()));
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_EQ(said, again || c.report.empty() ? "" : "sortbench: " + name + " " + c.report);
            for (std::size_t i = 0; i < c.read.size(); i++) {
                EXPECT_EQ(list[i], c.read[i]) << "index " << i;
            }
        }
    }
}

TEST_F(Driver, FileFaultsNameTheFileAndTheReason) {
    fs::create_directory(dir / "folder");
    struct Case {
        bool (*step)(const char*);
        std::string name, reason;
    };
    // Opening a folder for reading succeeds; the failure shows at the first getc and readdata
    // finds it through ferror. On /dev/full the open succeeds too, and the error comes when
    // buffered text is flushed.
    const Case cases[] = {
        {writedata, "/dev/full", "No space left on device"},
        {writelist, "/dev/full", "No space left on device"},
        {writedata, path("missing/data"), "No such file or directory"},
        {writelist, path("missing/out"), "No such file or directory"},
        {writedata, path("folder"), "Is a directory"},
        {readdata, path("missing"), "No such file or directory"},
        {readdata, path("folder"), "Is a directory"},
    };
    for (const Case& c : cases) {
        const std::string action = c.step == readdata ? "read" : "write";
        SCOPED_TRACE(action + " " + c.name);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c.step(c.name.c_str()));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "sortbench: cannot " + action + " " + c.name + ": " + c.reason + "\n");
        EXPECT_EQ(fp, nullptr);
    }
}

// A sort during which the clock moves on by exactly one tick.
void one_tick_sort(int, int) { vgalab::testing::advance_ns(86'400'000'000'000 / 1'573'040 + 1); }

TEST_F(Driver, TimingIsTicksBetweenTheReadingsOver18Point2) {
    EXPECT_EQ(timesort([](int, int) {}, 0, max - 1), 0.0f);
    EXPECT_EQ(end - start, 0);

    // The fake sort advances the clock by the tick length rounded down plus one nanosecond, just
    // enough for the reading to step by 1.
    const float result = timesort(one_tick_sort, 0, max - 1);
    EXPECT_EQ(end - start, 1);
    EXPECT_EQ(result, static_cast<float>(1 / 18.2));
    // Drops earlier output so that only the number remains: 1 / 18.2 = 0.05494505, printed to six
    // decimals.
    vgalab::testing::clear_output();
    dos::cout << result;
    EXPECT_EQ(vgalab::testing::output(), "0.054945");
}

}  // namespace
