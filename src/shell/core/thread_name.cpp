/*
 * Keeps a per-thread diagnostic name and the main thread's id; record_main_thread must come before
 * naming the main thread, because naming asks on_main_thread.
 */
#include "shell/core/thread_name.hpp"

#include <atomic>
#include <optional>
#include <thread>

#include "platform/os.hpp"

namespace mervolt::shell {
namespace {

std::optional<std::string>& this_thread_name() {
  thread_local std::optional<std::string> name;
  return name;
}

std::atomic<std::thread::id>& main_thread_id() {
  // A default id matches no thread, so on_main_thread is false everywhere until record_main_thread
  // runs.
  static std::atomic<std::thread::id> id{};
  return id;
}

}  // namespace

void set_current_thread_name(std::string_view name) {
  this_thread_name() = std::string{name};
  platform::describe_current_thread(name, on_main_thread());
}

std::string current_thread_name() {
  const auto& name = this_thread_name();
  return name ? *name : std::string{"<unnamed>"};
}

void record_main_thread() { main_thread_id().store(std::this_thread::get_id()); }

bool on_main_thread() { return main_thread_id().load() == std::this_thread::get_id(); }

}  // namespace mervolt::shell
