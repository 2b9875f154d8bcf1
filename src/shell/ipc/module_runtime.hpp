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
  // cannot be made is a fatal stop.
  void spawn(std::function<void()> work);

 private:
  std::size_t threads_;
  std::once_flag started_;
  std::unique_ptr<asio::thread_pool> pool_;
};

}  // namespace mervolt::shell::ipc
