// Runs the real application and ends it one way, named by the argument, so
// that exit_paths_test.sh can check the exit status and standard error:
//   page-close        the page calls window.close()
//   close-request     the window is asked to close as by the close box
//   listened-close    the page listens to the close request through the Event
//                     module: a WM_DELETE_WINDOW sent with the tool named by
//                     the second argument leaves the window open, then the
//                     page closes it itself
//   busy-close        a WM_DELETE_WINDOW, sent with the tool named by the second
//                     argument while a page script runs a long synchronous
//                     loop, ends the process within a second, and the page's
//                     web process with it; the time the request was sent and
//                     the run's private data folder go to standard error
//   fatal-in-event    a fatal stop in a handler of the loop's own window events
//   fatal-in-command  a fatal stop inside the command handler (a web-view callback)
//   throw-in-event    another exception in a handler of the loop's own window events
//   close-while-busy  the window is asked to close while the page keeps module
//                     commands in flight
// The body's own status, 3, means the application did not end as it should.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "harness.hpp"
#include "shell/core/fatal_stop.hpp"
#include "x_tools.hpp"

namespace {

using namespace mervolt;
using namespace std::chrono_literals;

constexpr int did_not_end = 3;

int wait_for_the_end(harness::Page&) {
  std::this_thread::sleep_for(15s);
  return did_not_end;
}

// Sends the window manager's close request to the application's window.
bool send_close_request(const std::string& tool) {
  const std::string window_id = harness::mervolt_window_id();
  return !window_id.empty() && std::system((tool + " " + window_id).c_str()) == 0;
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
  if (mode == "listened-close" && argc > 2) {
    static const std::string tool = argv[2];
    harness::run_with_page([](harness::Page& page) {
      // The page listens through the Event module, as any page of the shell does.
      const auto listened = page.evaluate_promise(
          "window.__MERVOLT_INVOKE__('mervolt', {__mervoltModule: 'Event', message: {cmd: 'listen',"
          " event: 'mervolt://close-requested', windowLabel: null,"
          " handler: window.__MERVOLT_INTERNALS__.transformCallback(() => {"
          "   window.__closeRequests = (window.__closeRequests || 0) + 1 })}})");
      const std::string window_id = harness::mervolt_window_id();
      if (!listened.ok() || !send_close_request(tool)) {
        return did_not_end;
      }
      if (!page.wait_until("window.__closeRequests === 1")) {
        return did_not_end;
      }
      // Long enough for a close that should not happen to have happened.
      std::this_thread::sleep_for(1s);
      const auto state = page.evaluate("document.readyState");
      if (!state || state.value() != "\"complete\"" || harness::mervolt_window_id() != window_id) {
        return did_not_end;
      }
      std::fputs("probe: the window stayed open after the close request\n", stderr);
      std::fflush(stderr);
      page.run_script("window.close()");
      return wait_for_the_end(page);
    }, options);
  }
  if (mode == "busy-close" && argc > 2) {
    static const std::string tool = argv[2];
    harness::run_with_page([](harness::Page& page) {
      // Long enough to outlast the test: only the shell can end this run.
      page.run_script("for (const end = Date.now() + 20000; Date.now() < end;) {}");
      if (page.evaluate("true", 500ms).ok()) {
        std::fputs("probe: the page still answers scripts; it is not busy\n", stderr);
        return did_not_end;
      }
      const auto sent = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::system_clock::now().time_since_epoch());
      // The engine's processes inherit the run's private folders: the test
      // finds any that outlive the run by them.
      const char* folder = std::getenv("XDG_DATA_HOME");
      std::fprintf(stderr, "probe: private data folder %s\n", folder != nullptr ? folder : "");
      std::fprintf(stderr, "probe: close request sent at %lld ms\n", static_cast<long long>(sent.count()));
      std::fflush(stderr);
      if (!send_close_request(tool)) {
        return did_not_end;
      }
      std::this_thread::sleep_for(1s);
      return did_not_end;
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
  if (mode == "throw-in-event") {
    options.adjust_builder = [](shell::Builder& builder) {
      builder.listeners.push_back([](const std::string& event, const std::string&) {
        if (event == "mervolt://close-requested") {
          throw std::runtime_error("probe: exception in a window event");
        }
      });
    };
    harness::run_with_page([](harness::Page& page) {
      page.request_close();
      return wait_for_the_end(page);
    }, options);
  }
  if (mode == "close-while-busy") {
    harness::run_with_page([](harness::Page& page) {
      // Batches of module commands, each sent before the last is answered;
      // at a rate that a sanitizer build still keeps up with.
      page.run_script(R"(
        const ask = () => window.__MERVOLT_INVOKE__('mervolt', {__mervoltModule: 'App', message: {cmd: 'getAppName'}})
        setInterval(() => { for (let i = 0; i < 50; ++i) ask() }, 5))");
      std::this_thread::sleep_for(300ms);
      page.request_close();
      return wait_for_the_end(page);
    }, options);
  }
  std::fprintf(stderr, "usage: %s page-close|close-request|listened-close SEND-CLOSE-REQUEST|busy-close SEND-CLOSE-REQUEST|fatal-in-event|fatal-in-command|"
                       "throw-in-event|close-while-busy\n", argv[0]);
  return 2;
}
