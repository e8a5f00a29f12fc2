// bellwatch run as a user would: two timers, seven alarm lines, then the first
// timer's start time run together with the prompt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit.h"

namespace {

const std::string alarm_lines =
    "\anumber: 1 lifetime 10\n"
    "\anumber: 1 lifetime 20\n"
    "\anumber: 1 lifetime 30\n"
    "\anumber: 2 lifetime 0\n"
    "\anumber: 2 lifetime 10\n"
    "\anumber: 2 lifetime 20\n"
    "\anumber: 2 lifetime 30\n";

}  // namespace

TEST(BellwatchRun, SevenAlarmsThenTheFirstStartTime) {
    struct Case {
        std::string epoch;  // empty: the virtual clock's default
        std::string start;
    };
    for (const Case& c : {Case{"", "1000000000"}, Case{"1234567", "1234567"}}) {
        SCOPED_TRACE("epoch " + c.start);
        // The key is typed before the timers end, so the final wait ends at once.
        const testkit::Run run = testkit::run("bellwatch", {.input = "q", .env = {{"VGALAB_EPOCH", c.epoch}}});
        ASSERT_FALSE(run.timed_out);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, alarm_lines + c.start + "press any key\n");
        const std::vector<std::string> expected_trace = {"sleep 1", "getch 113"};
        EXPECT_EQ(run.trace(), expected_trace);
    }
}

TEST(BellwatchRun, EndOfInputEndsTheFinalWait) {
    const testkit::Run run = testkit::run("bellwatch", {.input = "", .env = {}});
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.out, alarm_lines + "1000000000press any key\n");
    const std::vector<std::string> expected_trace = {"sleep 1", "getch -1"};
    EXPECT_EQ(run.trace(), expected_trace);
}
