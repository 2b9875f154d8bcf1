#include "shell/ipc/module_runtime.hpp"

#include <system_error>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include "shell/core/fatal_stop.hpp"

namespace mervolt::shell::ipc {

ModuleRuntime::ModuleRuntime(std::size_t threads) : threads_(threads) {}

ModuleRuntime::~ModuleRuntime() {
  if (pool_) {
    pool_->join();
  }
}

void ModuleRuntime::spawn(std::function<void()> work) {
  std::call_once(started_, [this] {
    try {
      pool_ = std::make_unique<asio::thread_pool>(threads_);
    } catch (const std::system_error& failure) {
      raise_fatal(std::string("failed to start the module runtime: ") + failure.what());
    }
  });
  asio::post(*pool_, [work = std::move(work)] { guard_callback(work); });
}

}  // namespace mervolt::shell::ipc
