// A channel window over recorders instead of a web view: the scripts it is
// asked to run, the replies handed to its reply sender, the page loads and
// the window actions.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "shell/ipc/channel_window.hpp"
#include "shell/ipc/command.hpp"
#include "shell/ipc/module_runtime.hpp"

namespace mervolt::testing {

struct RecordedReply {
  shell::ipc::CommandReply reply;
  std::uint32_t success_id = 0;
  std::uint32_t error_id = 0;
};

inline constexpr const char* test_key = "0123456789abcdefghij";

class FakeChannel {
 public:
  explicit FakeChannel(shell::ipc::CommandHandler handler = {}, std::string url = "mervolt://localhost/")
      : url_(std::move(url)) {
    auto settings = std::make_shared<shell::ipc::ChannelSettings>();
    settings->ipc_key = test_key;
    settings->origin = {"mervolt", "localhost", "mervolt://localhost"};
    settings->handler = std::move(handler);
    settings->reply_sender = std::make_shared<const shell::ipc::ReplyFunction>(
        [this](const shell::ipc::WindowHandle&, shell::ipc::CommandReply reply, std::uint32_t success,
               std::uint32_t error) {
          const std::lock_guard lock(mutex_);
          replies_.push_back({std::move(reply), success, error});
          ++reply_total_;
          changed_.notify_all();
        });
    settings->page_load_hook = [this](const shell::ipc::WindowHandle&, const shell::ipc::PageLoad& load) {
      const std::lock_guard lock(mutex_);
      page_loads_.push_back(load.url);
    };
    settings->modules = std::make_shared<shell::ipc::ModuleRuntime>();
    settings_ = settings;
    shell::ipc::WindowBridge bridge;
    bridge.current_url = [this] { return url_; };
    bridge.run_script = [this](const std::string& script) {
      const std::lock_guard lock(mutex_);
      scripts_.push_back(script);
      changed_.notify_all();
    };
    bridge.window_action = [this](shell::ipc::WindowAction action) {
      const std::lock_guard lock(mutex_);
      actions_.push_back(action);
      return action_outcome_;
    };
    window_ = std::make_shared<shell::ipc::ChannelWindow>("main", std::move(bridge), settings);
  }
  FakeChannel(const FakeChannel&) = delete;
  FakeChannel& operator=(const FakeChannel&) = delete;
  // The workers' replies reach the recorders below, which go before the
  // settings that own the runtime: its tasks end here, while they live.
  ~FakeChannel() { settings_->modules->stop(); }

  shell::ipc::ChannelSettings& settings() { return *settings_; }
  const shell::ipc::WindowHandle& window() const { return window_; }

  // Waits up to ten seconds for `count` replies (module commands answer from
  // worker threads) and gives what arrived.
  std::vector<RecordedReply> replies(std::size_t count = 0) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return replies_.size() >= count; });
    return replies_;
  }
  std::vector<std::string> scripts(std::size_t count = 0) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return scripts_.size() >= count; });
    return scripts_;
  }
  // Every reply ever recorded, also those dropped by clear_records.
  std::size_t reply_total() {
    const std::lock_guard lock(mutex_);
    return reply_total_;
  }
  void clear_records() {
    const std::lock_guard lock(mutex_);
    replies_.clear();
    scripts_.clear();
    page_loads_.clear();
  }
  // The window actions the window was asked for, and what each gives (done
  // by default).
  std::vector<shell::ipc::WindowAction> actions() {
    const std::lock_guard lock(mutex_);
    return actions_;
  }
  void set_action_outcome(shell::Result<void> outcome) {
    const std::lock_guard lock(mutex_);
    action_outcome_ = std::move(outcome);
  }
  std::vector<std::string> page_loads() {
    const std::lock_guard lock(mutex_);
    return page_loads_;
  }

 private:
  std::string url_;
  std::shared_ptr<shell::ipc::ChannelSettings> settings_;
  shell::ipc::WindowHandle window_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<RecordedReply> replies_;
  std::vector<std::string> scripts_;
  std::vector<std::string> page_loads_;
  std::vector<shell::ipc::WindowAction> actions_;
  shell::Result<void> action_outcome_;
  std::size_t reply_total_ = 0;
};

// A command message text with the test key; `extra` is spliced in as further
// members (without a leading comma).
inline std::string message_text(const std::string& cmd, const std::string& extra = {},
                                const std::string& key = test_key) {
  std::string text = R"({"cmd":")" + cmd + R"(","callback":11,"error":22,"__mervoltInvokeKey":")" + key + "\"";
  if (!extra.empty()) {
    text += "," + extra;
  }
  return text + "}";
}

// A module command of `module` with its own `message` (a JSON object text).
inline std::string module_message(const std::string& module, const std::string& message) {
  return message_text("mervolt", R"("__mervoltModule":")" + module + R"(","message":)" + message);
}

}  // namespace mervolt::testing
