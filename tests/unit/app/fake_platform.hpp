// A platform without a display for the running application's tests: the loop
// runs posted work in order, windows and web views record what they are given
// and let the test fire their events.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/event_loop.hpp"
#include "platform/web_view.hpp"
#include "platform/window.hpp"

namespace mervolt::platform::fake {

// The thread that makes it is its loop thread; work may be posted from any.
class FakeLoop final : public EventLoop {
 public:
  // Runs posted work until quit(); with nothing left to do it returns -1.
  int run() override;
  void quit(int exit_code) override;
  void post(std::function<void()> work) override;
  [[nodiscard]] bool on_loop_thread() const override { return std::this_thread::get_id() == thread_; }

 private:
  std::function<void()> next();

  std::thread::id thread_ = std::this_thread::get_id();
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
  std::optional<int> exit_code_;
};

struct FakeWindow : Window {
  WindowOptions options;
  WindowEvents events;
  bool destroyed = false;
  // The window actions asked of it, in order ("move drag", "maximise toggle"),
  // and what each of them gives.
  std::vector<std::string> actions;
  shell::Result<void> action_outcome;

  void destroy() override;
  [[nodiscard]] double scale_factor() const override { return 1.0; }
  [[nodiscard]] PhysicalSize inner_size() const override { return {800, 600}; }
  shell::Result<void> start_move_drag() override;
  shell::Result<void> toggle_maximized() override;
};

struct FakeWebView final : WebView {
  WebViewOptions options;
  WebViewHandlers handlers;
  std::vector<std::string>* scripts = nullptr;  // the test's record, outlives the view

  ~FakeWebView() override;
  void evaluate_script(const std::string& script) override { scripts->push_back(script); }
  // Like a page whose script thread is busy: the result never comes.
  void evaluate_for_result(const std::string& script,
                           std::function<void(shell::Result<std::string>)> done) override;
  [[nodiscard]] std::string current_url() const override { return options.navigate_to; }
};

// What the fake platform made and saw in this test.
struct Record {
  bool fail_loop = false;
  bool fail_web_view = false;
  FakeLoop* loop = nullptr;
  FakeWindow* window = nullptr;      // the last window made, null once released
  FakeWebView* web_view = nullptr;   // the last web view made, null once released
  int windows_released = 0;
  int web_views_released = 0;
  std::vector<std::string> scripts;  // every script evaluated, in order
  int results_awaited = 0;           // evaluate_for_result calls, never answered
};

// Cleared at the start of each test.
Record& record();
void reset();

}  // namespace mervolt::platform::fake
