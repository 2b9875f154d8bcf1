// The fatal paths as the process shows them: status, standard error line by
// line, and how the process ended.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <csignal>
#include <regex>
#include <string>

#include "case_name.hpp"
#include "subprocess.hpp"

namespace {

using mervolt::testing::Finished;
using mervolt::testing::lines_of;
using mervolt::testing::run_program;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;

// The probe's path comes from the build through MERVOLT_FATAL_PROBE.
constexpr const char* probe = MERVOLT_FATAL_PROBE;
constexpr const char* probe_source = "tests/unit/core/fatal_probe.cpp";
constexpr const char* note = "note: run the program under a debugger (gdb) to get a backtrace";

Finished run_probe(const char* mode) { return run_program({probe, mode}); }

// "thread '<name>' (<id>) came to a fatal stop at <file>:<line>:<column>:"
std::string stop_line(const std::string& thread, const std::string& id, const std::string& file) {
  // The parentheses are escaped for the regex, and the line and column may be any digits.
  return "thread '" + thread + "' \\(" + id + "\\) came to a fatal stop at " + file +
         ":[0-9]+:[0-9]+:";
}

// Output without a line feed still arrives, so standard output is flushed when the entry returns.
TEST(FatalPaths, EntryThatReturnsEndsWithZeroAndFlushedOutput) {
  const Finished run = run_probe("returns");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, "entry ran");
  EXPECT_EQ(run.err, "");
}

// Each stop writes an empty line, its stop line and its message. The debugger note follows only
// the first stop, and the uncaught second stop ends the process with 101.
TEST(FatalPaths, NoteFollowsOnlyTheFirstStop) {
  const Finished run = run_probe("stops-twice");
  ASSERT_EQ(run.exit_status, 101);
  // The main thread's system identifier is the process id.
  const std::string id = std::to_string(run.pid);
  EXPECT_THAT(lines_of(run.err),
              ElementsAre("", MatchesRegex(stop_line("main", id, probe_source)), "the first stop",
                          note, "", MatchesRegex(stop_line("main", id, probe_source)),
                          "the second stop"));
}

// The probe's random source fails with EAGAIN. Of the four lines (empty line, stop line, message,
// note), the third must carry the error appended to the message.
TEST(FatalPaths, FailingRandomSourceStopsWithItsErrorText) {
  const Finished run = run_probe("key-fails");
  ASSERT_EQ(run.exit_status, 101);
  const auto lines = lines_of(run.err);
  ASSERT_EQ(lines.size(), 4U);
  EXPECT_EQ(lines[2],
            "failed to generate invoke key: RandomSource(Resource temporarily unavailable "
            "(os error " + std::to_string(EAGAIN) + "))");
}

// A fatal stop, or any other exception, inside a callback: its diagnostic,
// then the abort at the boundary instead of 101.
TEST(FatalPaths, StopInsideCallbackAbortsInsteadOfEndingWith101) {
  const struct {
    const char* mode;
    const char* message;
  } cases[] = {
      {"stops-in-callback", "stopped inside a callback"},
      {"throws-in-callback", "unexpected exception: thrown inside a callback"},
  };
  for (const auto& c : cases) {
    const Finished run = run_probe(c.mode);
    // Ending by SIGABRT leaves no exit status, so the absence itself is checked.
    EXPECT_FALSE(run.exit_status.has_value()) << c.mode;
    EXPECT_EQ(run.signal, SIGABRT) << c.mode;
    const std::string id = std::to_string(run.pid);
    // The second stop line points into fatal_stop.cpp: the boundary raises a stop of its own
    // before it aborts.
    EXPECT_THAT(lines_of(run.err),
                ElementsAre("", MatchesRegex(stop_line("main", id, probe_source)), c.message, note, "",
                            MatchesRegex(stop_line("main", id, "src/shell/core/fatal_stop.cpp")),
                            "fatal stop reached a function that cannot pass it on", "aborting the process"))
        << c.mode;
  }
}

// Any other exception that reaches the start routine takes the same road as a
// fatal stop: one diagnostic, then 101.
TEST(FatalPaths, OtherExceptionsReachingTheStartRoutineEndWith101AndOneDiagnostic) {
  const struct {
    const char* mode;
    const char* message;
  } cases[] = {
      {"throws", "unexpected exception: thrown past the entry"},
      {"throws-unknown", "unexpected exception of an unknown type"},
  };
  // A standard exception and a thrown int both take this road. Their stop line points into
  // start_routine.cpp, where they were caught.
  for (const auto& c : cases) {
    const Finished run = run_probe(c.mode);
    EXPECT_EQ(run.exit_status, 101) << c.mode;
    EXPECT_THAT(lines_of(run.err),
                ElementsAre("", MatchesRegex(stop_line("main", std::to_string(run.pid), "src/shell/core/start_routine.cpp")),
                            c.message, note))
        << c.mode;
  }
}

struct ThreadCase {
  const char* mode;
  const char* shown_name;
};

class StopOnAnotherThread : public ::testing::TestWithParam<ThreadCase> {};

// The identifier may be any number, but it must not be the process id that the main thread shows.
TEST_P(StopOnAnotherThread, NamesTheThreadAndItsOwnIdentifier) {
  const Finished run = run_probe(GetParam().mode);
  // The stop was caught on its thread, so the entry returned.
  EXPECT_EQ(run.exit_status, 0);
  const auto lines = lines_of(run.err);
  // One caught stop still gives four lines, the note included, because it is the first stop of the
  // process.
  ASSERT_EQ(lines.size(), 4U);
  EXPECT_THAT(lines[1], MatchesRegex(stop_line(GetParam().shown_name, "[0-9]+", probe_source)));
  EXPECT_EQ(lines[1].find("(" + std::to_string(run.pid) + ")"), std::string::npos)
      << "another thread shows its own identifier, not the main thread's";
}

INSTANTIATE_TEST_SUITE_P(Threads, StopOnAnotherThread,
                         ::testing::Values(ThreadCase{"named-thread", "worker"},
                                           ThreadCase{"unnamed-thread", "<unnamed>"}),
                         mervolt::test_support::NameFrom<&ThreadCase::mode>{});

// A 2000-character message must arrive as one line, neither cut nor wrapped.
TEST(FatalPaths, LongMessageIsWrittenWhole) {
  const Finished run = run_probe("long-message");
  ASSERT_EQ(run.exit_status, 101);
  const auto lines = lines_of(run.err);
  ASSERT_EQ(lines.size(), 4U);
  EXPECT_EQ(lines[2], std::string(2000, 'x'));
  EXPECT_EQ(lines[3], note);
}

#ifndef MERVOLT_SANITIZE_BUILD
// Requesting 2 to the power 62 bytes must give only the size line and then SIGABRT, with no stop
// line and no note.
TEST(FatalPaths, FailedAllocationReportsItsSizeAndEndsAtOnce) {
  const Finished run = run_probe("allocation-fails");
  EXPECT_EQ(run.signal, SIGABRT);
  EXPECT_EQ(run.err, "memory allocation of " + std::to_string(std::size_t{1} << 62) +
                         " bytes failed\n");
}
#endif

}  // namespace
