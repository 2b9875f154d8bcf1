// Drags a file onto the real application's window (xdnd_drag) twice: once
// leaving without a drop, once dropping it. Every shell event is printed on
// standard output as "event <name> <payload>"; the status is 0 when the page
// stayed where it was, 4 when a drop navigated it.
// Usage: drop_probe XDND_DRAG FILE
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "harness.hpp"
#include "x_tools.hpp"

namespace {

using namespace mervolt;
using namespace std::chrono_literals;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s XDND_DRAG FILE\n", argv[0]);
    return 2;
  }
  const std::string drag = argv[1];
  const std::string file = argv[2];
  harness::RunOptions options;
  options.adjust_builder = [](shell::Builder& builder) {
    builder.listeners.push_back([](const std::string& event, const std::string& payload) {
      std::printf("event %s %s\n", event.c_str(), payload.c_str());
      std::fflush(stdout);
    });
  };
  harness::run_with_page([drag, file](harness::Page& page) {
    const std::string window = harness::mervolt_window_id();
    for (const char* way : {"leave", "drop"}) {
      const std::string command = drag + " " + window + " '" + file + "' " + way;
      if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "the %s drag failed\n", way);
        return 1;
      }
      std::this_thread::sleep_for(1s);
    }
    return page.current_url() == page.origin() + "/" && page.wait_for_load(2s) ? 0 : 4;
  }, options);
}
