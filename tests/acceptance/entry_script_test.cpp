// The entry script, run from a copy of it in a folder of its own, with cmake,
// ctest, dpkg-query and id replaced by stubs that log what they were asked:
// what each command runs, and what it does about missing packages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "testkit.h"

namespace {

namespace fs = std::filesystem;

void write_executable(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "#!/bin/sh\n" << text;
    fs::permissions(path, fs::perms::owner_all);
}

class EntryScript : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* file : {"vgalab", "programs.txt"})
            fs::copy_file(std::string(VGALAB_SOURCE_DIR) + "/" + file, m_root.path(file));
        const std::string log = m_root.path("log");
        // cmake --preset P makes build/P as a configure would; everything is logged.
        write_executable(m_root.path("stub/cmake"),
                         "echo \"cmake $*\" >> " + log +
                             "\n"
                             "if [ \"$1\" = --preset ]; then mkdir -p build/$2 && touch build/$2/build.ninja; fi\n");
        write_executable(m_root.path("stub/ctest"), "echo \"ctest $*\" >> " + log + "\n");
        // Every package is installed but those named in $MISSING.
        write_executable(m_root.path("stub/dpkg-query"),
                         "for p; do :; done\n"
                         "case \" $MISSING \" in *\" $p \"*) exit 1 ;; esac\n"
                         "printf 'install ok installed'\n");
        write_executable(m_root.path("stub/id"), "echo \"${FAKE_UID:-1000}\"\n");
        write_executable(m_root.path("build/release/bin/pointdist"), "echo \"pointdist ran\"\n");
    }

    testkit::Run vgalab(const std::vector<std::string>& args, std::map<std::string, std::string> env = {}) const {
        env["PATH"] = m_root.path("stub") + ":/usr/bin:/bin";
        env["DISPLAY"] = ":0";  // no X server started for the tests
        std::vector<std::string> argv = {"/bin/bash", m_root.path("vgalab")};
        argv.insert(argv.end(), args.begin(), args.end());
        return testkit::spawn(argv, env, m_root.path());
    }
    std::string log() const { return testkit::read_file(m_root.path("log")); }

    testkit::TempDir m_root{"vgalab-script"};
};

TEST_F(EntryScript, BenchRunsEveryBenchmarkProgramWithItsArguments) {
    fs::create_directories(m_root.path("build/release/bench/CMakeFiles"));  // sorts first
    for (const char* name : {"a_bench", "b_bench"})
        write_executable(m_root.path("build/release/bench/") + name, "echo \"$(basename \"$0\") $*\"\n");
    const testkit::Run run = vgalab({"bench", "--benchmark_min_time=0.05s"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "a_bench --benchmark_min_time=0.05s\nb_bench --benchmark_min_time=0.05s\n") << run.err;
}

TEST_F(EntryScript, HelpListsTheCommandsAndNothingElse) {
    const testkit::Run run = vgalab({"help"});
    EXPECT_EQ(run.status, 0);
    for (const char* command :
         {"run PROGRAM", "test [PRESET]", "dev", "asan", "ci", "bench [ARGS]", "format [--check]", "setup", "list"})
        EXPECT_NE(run.out.find(command), std::string::npos) << command << " is not listed:\n" << run.out;
    const auto lines = testkit::split_lines(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().find("set "), std::string::npos) << lines.back();
}

// Arguments for CMake hold for a build folder configured before, too.
TEST_F(EntryScript, CmakeArgumentsReachAReusedBuildFolder) {
    ASSERT_EQ(vgalab({"test"}).status, 0);
    ASSERT_EQ(vgalab({"test"}, {{"VGALAB_CMAKE_ARGS", "-DVGALAB_WERROR=ON"}}).status, 0);
    EXPECT_NE(log().find("cmake --preset dev -DVGALAB_WERROR=ON\n"), std::string::npos) << log();
}

// format lays out the files git knows as .clang-format says; --check names
// the ones that differ and fails, and changes nothing.
TEST_F(EntryScript, FormatLaysOutTheFilesGitKnowsAndCheckOnlyNamesThem) {
    fs::copy_file(std::string(VGALAB_SOURCE_DIR) + "/.clang-format", m_root.path(".clang-format"));
    const std::string messy = "int  twice( int x ){return 2*x;}\n";
    std::ofstream(m_root.path("messy.cpp")) << messy;
    std::ofstream(m_root.path("untracked.cpp")) << messy;
    ASSERT_EQ(testkit::sh("cd " + m_root.path() + " && git init -q && git add messy.cpp").status, 0);

    const testkit::Run check = vgalab({"format", "--check"});
    EXPECT_NE(check.status, 0);
    EXPECT_NE(check.err.find("messy.cpp"), std::string::npos) << check.err;
    EXPECT_EQ(testkit::read_file(m_root.path("messy.cpp")), messy);

    EXPECT_EQ(vgalab({"format"}).status, 0);
    EXPECT_EQ(testkit::read_file(m_root.path("messy.cpp")), "int twice(int x) { return 2 * x; }\n");
    EXPECT_EQ(testkit::read_file(m_root.path("untracked.cpp")), messy);
    const testkit::Run again = vgalab({"format", "--check"});
    EXPECT_EQ(again.status, 0) << again.err;
}

// An optional package that is missing is named in one line, and the run goes
// on; a required one still stops it with the line that installs it.
TEST_F(EntryScript, OnlyRequiredPackagesStopARun) {
    const testkit::Run optional = vgalab({"run", "pointdist"}, {{"MISSING", "libsdl2-dev"}});
    EXPECT_EQ(optional.status, 0) << optional.err;
    EXPECT_EQ(optional.out, "pointdist ran\n");
    EXPECT_EQ(testkit::split_lines(optional.err).size(), 1u) << optional.err;
    EXPECT_NE(optional.err.find("libsdl2-dev"), std::string::npos) << optional.err;
    EXPECT_NE(optional.err.find("window"), std::string::npos) << optional.err;

    const testkit::Run required = vgalab({"run", "pointdist"}, {{"MISSING", "libpng-dev"}});
    EXPECT_EQ(required.status, 1);
    EXPECT_EQ(required.out, "");
    EXPECT_NE(required.err.find("apt-get install -y libpng-dev"), std::string::npos) << required.err;
}

}  // namespace
