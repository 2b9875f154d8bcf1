// Runs the real application and ends it one way, named by the argument, so
// that exit_paths_test.sh can check the exit status and standard error:
//   page-close        the page calls window.close()
//   close-request     the window is asked to close as by the close box
//   fatal-in-event    a fatal stop in a handler of the loop's own window events
//   fatal-in-command  a fatal stop inside the command handler (a web-view callback)
// The body's own status, 3, means the application did not end as it should.
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "harness.hpp"
#include "shell/core/fatal_stop.hpp"

namespace {

using namespace mervolt;
using namespace std::chrono_literals;

constexpr int did_not_end = 3;

int wait_for_the_end(harness::Page&) {
  std::this_thread::sleep_for(15s);
  return did_not_end;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  harness::RunOptions options;
  // The checks read this process's standard error from outside.
  options.capture_stderr = false;
  if (mode == "page-close") {
    harness::run_with_page([](harness::Page& page) {
      page.run_script("window.close()");
      return wait_for_the_end(page);
    }, options);
  }
  if (mode == "close-request") {
    harness::run_with_page([](harness::Page& page) {
      page.request_close();
      return wait_for_the_end(page);
    }, options);
  }
  if (mode == "fatal-in-event") {
    options.adjust_builder = [](shell::Builder& builder) {
      builder.listeners.push_back([](const std::string& event, const std::string&) {
        if (event == "mervolt://close-requested") {
          shell::raise_fatal("probe: fatal stop in a window event");
        }
      });
    };
    harness::run_with_page([](harness::Page& page) {
      page.request_close();
      return wait_for_the_end(page);
    }, options);
  }
  if (mode == "fatal-in-command") {
    options.adjust_builder = [](shell::Builder& builder) {
      builder.set_command_handler(shell::ipc::CommandHandler(
          [](shell::ipc::Command) { shell::raise_fatal("probe: fatal stop in the command handler"); }));
    };
    harness::run_with_page([](harness::Page& page) {
      page.run_script("window.__MERVOLT_INVOKE__('greet', {name: 'probe'})");
      return wait_for_the_end(page);
    }, options);
  }
  std::fprintf(stderr, "usage: %s page-close|close-request|fatal-in-event|fatal-in-command\n", argv[0]);
  return 2;
}
