// The main thread's event loop.
#pragma once

#include <functional>
#include <memory>

#include "shell/core/result.hpp"

namespace mervolt::platform {

class EventLoop {
 public:
  virtual ~EventLoop() = default;

  // Dispatches events until quit() is asked and returns its exit code. An
  // exception thrown by a handler of the loop's own window events ends the loop
  // and is thrown again from run(), after the loop has stopped.
  virtual int run() = 0;

  // Asks the loop to end with `exit_code` once the current event is handled.
  virtual void quit(int exit_code) = 0;

  // Thread-safe: has `work` run on the loop's thread and wakes the loop.
  virtual void post(std::function<void()> work) = 0;

  [[nodiscard]] virtual bool on_loop_thread() const = 0;
};

// Makes the process DPI aware (once per process) and creates the loop on the
// calling thread, which must be the main thread. Fails when the windowing
// system cannot be reached, for example without a display.
shell::Result<std::unique_ptr<EventLoop>> create_event_loop();

}  // namespace mervolt::platform
