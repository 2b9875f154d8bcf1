/*
 * Starts the program: checks the thread, makes the loop and event names, opens every window, runs
 * the setup hook, then runs the loop and ends the process with its exit code.
 */
#include "shell/app/run_application.hpp"

#include <utility>

#include "shell/app/application.hpp"
#include "shell/core/fatal_stop.hpp"
#include "shell/core/start_routine.hpp"
#include "shell/core/thread_name.hpp"

namespace mervolt::shell {

Result<void> run_application(Builder builder, AppContext context) {
  if (!on_main_thread()) {
    raise_fatal("the event loop must be created on the main thread");
  }
  auto loop = platform::create_event_loop();
  if (!loop) {
    return loop.error();
  }
  auto events = page_scripts::make_event_names();
  if (!events) {
    return events.error();
  }
  int exit_code = 0;
  {
    // Kept out of the move into the application; it runs only once every window is open.
    auto setup = std::move(builder.setup);
    // Configured windows open first, then the builder's extras.
    std::vector<WindowConfig> windows = context.config.shell.windows;
    for (auto& extra : builder.windows) {
      windows.push_back(std::move(extra));
    }
    Application app(std::move(builder), std::move(context), std::move(loop).value(),
                    std::move(events).value());
    for (const auto& config : windows) {
      auto opened = app.open_window(config);
      if (!opened) {
        return opened.error();
      }
    }
    if (setup) {
      auto set_up = setup(app);
      if (!set_up) {
        return set_up.error();
      }
    }
    // Leaving the block destroys the application before the process ends.
    exit_code = app.run();
  }
  exit_after_event_loop(exit_code);
}

}  // namespace mervolt::shell
