// In-process harness for end-to-end tests of the running application.
//
// A test executable built on it runs the real application (new_builder, the
// program's command handler, its application context, run_application) on the
// main thread, in a real window; the test code runs on a second thread and
// reaches the page through `Page`: it evaluates scripts in the top frame and
// reads their results as JSON, waits for conditions, reads what the process
// wrote to standard error and counts page loads.
//
// Two ways to use it:
//  - GoogleTest: link `mervolt_e2e_harness_gtest` (it brings main()) and write
//    TESTs that call `mervolt::harness::page()`. The tests start once the page
//    has loaded; the process exits with RUN_ALL_TESTS()'s result.
//  - Your own main(): `return mervolt::harness::run_with_page(body);` where
//    body(Page&) returns the exit status; use it to watch how the process ends
//    (a window closed from the page ends it with status 0 before body returns).
// x_tools.hpp runs the X tools (xdotool and the like) from test code.
// Every run needs a display: register such tests with ${MERVOLT_WITH_X_SERVER} and the
// label "e2e". The process uses private XDG data and cache folders.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "shell/app/builder.hpp"
#include "shell/core/result.hpp"

namespace mervolt::harness {

using namespace std::chrono_literals;

class Page {
 public:
  virtual ~Page() = default;

  // Runs `script` in the page's top frame and returns its result as JSON text
  // ("null" for undefined); an exception in the script is an error.
  virtual shell::Result<std::string> evaluate(const std::string& script,
                                              std::chrono::milliseconds timeout = 10s) = 0;

  // Evaluates `expression`, awaits it when it is a promise, and returns the
  // settled value as JSON text; a rejection is an error carrying its text.
  // For example evaluate_promise("window.__MERVOLT_INVOKE__('greet', {name: 'x'})").
  virtual shell::Result<std::string> evaluate_promise(const std::string& expression,
                                                      std::chrono::milliseconds timeout = 10s) = 0;

  // Runs `script` without waiting for it.
  virtual void run_script(const std::string& script) = 0;

  // Evaluates `expression` until it yields true; false after `timeout`.
  virtual bool wait_until(const std::string& expression, std::chrono::milliseconds timeout = 10s) = 0;

  // Waits until the document at the shell's origin has loaded completely.
  virtual bool wait_for_load(std::chrono::milliseconds timeout = 20s) = 0;

  // The address of the document now shown.
  virtual std::string current_url() = 0;

  // The shell's origin as the page sees it, e.g. "mervolt://localhost".
  [[nodiscard]] virtual std::string origin() const = 0;

  // The window property, named anew each run, that holds the page's event
  // listeners by event name.
  [[nodiscard]] virtual std::string listeners_object() const = 0;

  // Everything written to standard error since the process started (it is
  // still passed on to the real standard error as well).
  virtual std::string captured_stderr() = 0;

  // Blocks until `text` appears in standard error; false after `timeout`.
  virtual bool wait_for_stderr(std::string_view text, std::chrono::milliseconds timeout = 5s) = 0;

  // How many page-load notifications the shell has received, and the address
  // of the last one.
  virtual int page_loads() = 0;
  virtual std::string last_page_load_url() = 0;

  // Asks the window to close as the user would (the close box).
  virtual void request_close() = 0;
};

// The page of the running application; only while a run is under way.
Page& page();

struct RunOptions {
  // Called with the builder after the program's handler is installed and
  // before the run, e.g. to add an event listener or replace the handler.
  std::function<void(shell::Builder&)> adjust_builder;
  // Standard error goes through a pipe to be captured; a process that ends
  // by abort may lose what is still in the pipe, so probes of such ends turn
  // this off (captured_stderr() is then empty).
  bool capture_stderr = true;
};

// Starts the application through the start routine (a fatal stop ends the
// process with 101) and, once its page has loaded, runs `body` on a second
// thread. The process exits with body's result, or earlier with the
// application's own exit status.
[[noreturn]] void run_with_page(std::function<int(Page&)> body, RunOptions options = {});

}  // namespace mervolt::harness
