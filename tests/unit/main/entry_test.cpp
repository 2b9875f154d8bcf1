// The program's start-up failures as a user with redirected standard error
// sees them: status 101 and one diagnostic text.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cerrno>
#include <string>

#include "subprocess.hpp"

namespace {

using mervolt::testing::Finished;
using mervolt::testing::lines_of;
using mervolt::testing::run_program;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// The last line of every fatal stop report.
constexpr const char* note = "note: run the program under a debugger (gdb) to get a backtrace";

// A regex for the stop line: the parentheses are escaped for the matcher, the pid must be the
// child's, and the file is followed by any line and column numbers.
std::string stop_line(int pid, const std::string& file) {
  return "thread 'main' \\(" + std::to_string(pid) + "\\) came to a fatal stop at " + file +
         ":[0-9]+:[0-9]+:";
}

TEST(Entry, RunWithoutADisplayEndsWith101AndTheRunError) {
  // The child runs without the two display variables; standard output stays empty and standard
  // error holds a blank line, the stop line, the error and the note.
  const Finished run = run_program({MERVOLT_PROGRAM}, {"DISPLAY", "WAYLAND_DISPLAY"});
  EXPECT_EQ(run.exit_status, 101);
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(lines_of(run.err),
              ElementsAre("", MatchesRegex(stop_line(run.pid, "src/main/main.cpp")),
                          StartsWith("error while running the application: "), note));
}

TEST(Entry, FailingRandomSourceStopsInTheBuilderBeforeAnyWindow) {
  // The probe makes every random draw fail with EIO, so the stop comes from the builder; its text
  // nests the error kind, the system's message and the code.
  const Finished run = run_program({MERVOLT_BUILDER_PROBE}, {"DISPLAY", "WAYLAND_DISPLAY"});
  EXPECT_EQ(run.exit_status, 101);
  EXPECT_THAT(lines_of(run.err),
              ElementsAre("", MatchesRegex(stop_line(run.pid, "src/shell/.*")),
                          "failed to generate invoke key: RandomSource(Input/output error (os error " +
                              std::to_string(EIO) + "))",
                          note));
}

}  // namespace
