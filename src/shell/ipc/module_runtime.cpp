#include "shell/ipc/module_runtime.hpp"

#include <system_error>
#include <thread>
#include <utility>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include "shell/core/fatal_stop.hpp"

namespace mervolt::shell::ipc {

namespace {

// Set on the pool's own threads, whose last task may drop the last reference
// to the runtime.
thread_local bool on_worker_thread = false;

}  // namespace

ModuleRuntime::ModuleRuntime(std::size_t threads) : threads_(threads) {}

ModuleRuntime::~ModuleRuntime() {
  if (!pool_) {
    return;
  }
  if (on_worker_thread) {
    // A worker cannot wait for itself: a thread of its own waits for the
    // pool's remaining tasks and frees it.
    std::thread([pool = std::move(pool_)] { pool->join(); }).detach();
    return;
  }
  pool_->join();
}

void ModuleRuntime::spawn(std::function<void()> work) {
  const std::lock_guard lock(mutex_);
  if (stopped_) {
    return;
  }
  if (!pool_) {
    try {
      pool_ = std::make_unique<asio::thread_pool>(threads_);
    } catch (const std::system_error& failure) {
      raise_fatal(std::string("failed to start the module runtime: ") + failure.what());
    }
  }
  asio::post(*pool_, [work = std::move(work)]() mutable {
    on_worker_thread = true;
    guard_callback(work);
  });
}

void ModuleRuntime::stop() {
  std::unique_ptr<asio::thread_pool> pool;
  {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    pool = std::move(pool_);
  }
  if (!pool) {
    return;
  }
  pool->stop();
  pool->join();
  // The tasks dropped unrun go with the pool, here, while their owners live.
}

}  // namespace mervolt::shell::ipc
