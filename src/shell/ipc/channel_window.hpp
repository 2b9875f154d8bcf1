// The channel's view of one window. The running application makes one per
// window over its web view and hands it to `receive_message` with every posted
// text; replies (possibly made on worker threads) come back through it.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "shell/core/result.hpp"
#include "shell/ipc/channel_settings.hpp"

namespace mervolt::shell::ipc {

// What the Window module's "manage" asks of the window: the page's drag
// regions send them on a press ("startDragging") and a double click
// ("__toggleMaximize").
enum class WindowAction { start_dragging, toggle_maximize };

// The refusal of an action whose window has closed or was never there.
[[nodiscard]] Error window_gone_error();

// Takes the outcome of a window action. Main thread, or the caller's thread
// when the action never reached the main thread.
using WindowActionDone = std::function<void(Result<void>)>;

// What the application provides for one window.
struct WindowBridge {
  // The address of the document now shown. Main thread.
  std::function<std::string()> current_url;
  // Runs a script in the top frame at once. Main thread only.
  std::function<void(const std::string& script)> run_script;
  // Queues work onto the main thread. Any thread.
  std::function<void(std::function<void()> work)> post_to_main;
  // Whether the caller is on the main thread.
  std::function<bool()> on_main_thread;
  // Carries out a window action on the window and gives its outcome. Main
  // thread; may be left empty (every action is then refused).
  std::function<Result<void>(WindowAction action)> window_action;
};

class ChannelWindow : public std::enable_shared_from_this<ChannelWindow> {
 public:
  ChannelWindow(std::string label, WindowBridge bridge, std::shared_ptr<const ChannelSettings> settings);

  [[nodiscard]] const std::string& label() const { return label_; }
  [[nodiscard]] std::string current_url() const;
  [[nodiscard]] const ChannelSettings& settings() const { return *settings_; }

  // At once on the main thread; from any other thread posted to it. A script
  // arriving after `detach` is dropped.
  void evaluate_script(std::string script);

  // Runs `action` on the main thread and hands its outcome to `done`. Every
  // action is answered: one that cannot run (the window is detached, or has
  // no actions) with an error. After `detach` nothing is posted.
  void perform_window_action(WindowAction action, WindowActionDone done);

  // Called by the application when the web view goes away: later scripts are
  // dropped instead of reaching a destroyed view.
  void detach();

 private:
  [[nodiscard]] bool attached() const;
  void run_now(const std::string& script);
  [[nodiscard]] Result<void> carry_out(WindowAction action) const;
  // Runs or posts `work`; false, with `work` left untouched, once detached.
  bool on_main(std::function<void()>&& work);

  std::string label_;
  WindowBridge bridge_;
  std::shared_ptr<const ChannelSettings> settings_;
  mutable std::mutex mutex_;
  bool attached_ = true;
};

}  // namespace mervolt::shell::ipc
