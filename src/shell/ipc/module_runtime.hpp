// The asynchronous task runtime of the built-in modules: a small pool of
// worker threads, started by the first task.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

namespace asio {
class thread_pool;
}

namespace mervolt::shell::ipc {

class ModuleRuntime {
 public:
  explicit ModuleRuntime(std::size_t threads = 2);
  ModuleRuntime(const ModuleRuntime&) = delete;
  ModuleRuntime& operator=(const ModuleRuntime&) = delete;
  // Waits for the tasks that are still running.
  ~ModuleRuntime();

  // Runs `work` on a worker thread and does not wait for it. A pool that
  // cannot be made is a fatal stop. After stop() the work is dropped unrun.
  void spawn(std::function<void()> work);

  // Drops the tasks that have not started, waits for those that have, and
  // takes no more. Whoever owns what the tasks reach (the loop, the windows)
  // calls it before releasing that. Not from a worker thread.
  void stop();

 private:
  std::size_t threads_;
  std::mutex mutex_;
  bool stopped_ = false;
  std::unique_ptr<asio::thread_pool> pool_;
};

}  // namespace mervolt::shell::ipc
