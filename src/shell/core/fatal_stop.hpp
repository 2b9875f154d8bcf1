// The fatal stop: the shell's one way of giving up. Raising one writes the
// diagnostic text to standard error and throws; the start routine catches it
// and ends the process with status 101. It never crosses a platform callback:
// `guard_callback` ends the process there through the fail-fast path.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "shell/core/result.hpp"
#include "shell/core/source_location.hpp"

namespace mervolt::shell {

class FatalStop {
 public:
  FatalStop(std::string message, SourceLocation where)
      : message_(std::move(message)), where_(where) {}

  [[nodiscard]] const std::string& message() const { return message_; }
  [[nodiscard]] const SourceLocation& where() const { return where_; }

 private:
  std::string message_;
  SourceLocation where_;
};

// Writes the diagnostic text, then throws FatalStop.
[[noreturn]] void raise_fatal(std::string message,
                              SourceLocation where = SourceLocation::current());

// The stop's message is `message`, ": " and the error's debug text.
[[noreturn]] void raise_fatal(std::string_view message, const Error& error,
                              SourceLocation where = SourceLocation::current());

// Writes the two lines saying that a fatal stop reached a callback that cannot
// pass it on and that the process is aborted, then ends the process at once.
[[noreturn]] void abort_at_callback_boundary();

// Inside a catch handler: writes the diagnostic text of a fatal stop for the
// exception being handled, an exception of any other type than FatalStop, as
// if a stop had been raised at `where`. Its message names the exception.
void report_unexpected_exception(SourceLocation where = SourceLocation::current());

// Runs a platform callback body. Nothing leaves it: a fatal stop ends the
// process at the boundary instead of unwinding into the platform, and so does
// any other exception, after its diagnostic at `where`.
template <typename Body>
decltype(auto) guard_callback(Body&& body, SourceLocation where = SourceLocation::current()) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const FatalStop&) {
    abort_at_callback_boundary();
  } catch (...) {
    report_unexpected_exception(where);
    abort_at_callback_boundary();
  }
}

}  // namespace mervolt::shell
