/*
 * Formats and writes fatal-stop diagnostics to standard error. Each names the calling thread and
 * its id, the source location and the message, and only the first stop in the process adds the
 * debugger note, decided by a flag shared by all threads. raise_fatal writes the text and then
 * throws FatalStop; report_unexpected_exception describes the exception being handled;
 * abort_at_callback_boundary adds the aborting line and ends the process through the platform's
 * fail-fast path.
 */
#include "shell/core/fatal_stop.hpp"

#include <atomic>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/os.hpp"
#include "shell/core/thread_name.hpp"

namespace mervolt::shell {
namespace {

// A diagnostic up to this size goes out in one write, so that lines from two
// threads do not interleave.
constexpr std::size_t single_write_limit = 512;

constexpr std::string_view stop_phrase = "came to a fatal stop";
constexpr std::string_view backtrace_note =
    "note: run the program under a debugger (gdb) to get a backtrace";
constexpr std::string_view boundary_message = "fatal stop reached a function that cannot pass it on";
constexpr std::string_view aborting_line = "aborting the process";

// exchange returns the earlier value, so exactly one caller ever gets true, even when two threads
// stop at once.
bool is_first_stop() {
  static std::atomic<bool> stopped_before{false};
  return !stopped_before.exchange(true);
}

void write_line(std::string& text, std::string_view line) {
  text += line;
  text += '\n';
}

// Example: thread "main" with id 7 stopping at a.cpp:12:5 gives a blank line, then "thread 'main'
// (7) came to a fatal stop at a.cpp:12:5:", then the message on its own line.
std::string diagnostic_text(std::string_view message, const SourceLocation& where,
                            bool with_note) {
  std::string text = "\n";
  text += "thread '";
  text += current_thread_name();
  text += "' (";
  text += std::to_string(platform::current_thread_id());
  text += ") ";
  text += stop_phrase;
  text += " at ";
  text += where.file_name();
  text += ':';
  text += std::to_string(where.line());
  text += ':';
  text += std::to_string(where.column());
  write_line(text, ":");
  write_line(text, message);
  if (with_note) {
    write_line(text, backtrace_note);
  }
  return text;
}

void write_to_stderr(std::string_view text) {
  if (text.size() <= single_write_limit) {
    std::fwrite(text.data(), 1, text.size(), stderr);
  } else {
    // Too long for one write anyway: line by line.
    std::size_t start = 0;
    // Each write carries one line with its newline; a last piece without a newline runs to the end
    // of the text.
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      end = end == std::string_view::npos ? text.size() : end + 1;
      std::fwrite(text.data() + start, 1, end - start, stderr);
      start = end;
    }
  }
  std::fflush(stderr);
}

// The exception being handled, in a few words.
std::string current_exception_text() {
  try {
    // Must run inside a catch handler: the bare throw re-raises the exception being handled so the
    // catches below can sort it by type.
    throw;
  } catch (const std::exception& failure) {
    return std::string("unexpected exception: ") + failure.what();
  } catch (...) {
    return "unexpected exception of an unknown type";
  }
}

}  // namespace

void raise_fatal(std::string message, SourceLocation where) {
  // The text is built from `message` before it is moved into the exception, and written before the
  // throw, so the stop is reported whoever catches it.
  write_to_stderr(diagnostic_text(message, where, is_first_stop()));
  throw FatalStop(std::move(message), where);
}

void raise_fatal(std::string_view message, const Error& error, SourceLocation where) {
  std::string text{message};
  text += ": ";
  text += error.debug_text();
  raise_fatal(std::move(text), where);
}

void report_unexpected_exception(SourceLocation where) {
  write_to_stderr(diagnostic_text(current_exception_text(), where, is_first_stop()));
}

void abort_at_callback_boundary() {
  // The location recorded is this function's own, not where the stop was raised.
  std::string text = diagnostic_text(boundary_message, SourceLocation::current(),
                                     is_first_stop());
  write_line(text, aborting_line);
  write_to_stderr(text);
  platform::fail_fast();
}

}  // namespace mervolt::shell
