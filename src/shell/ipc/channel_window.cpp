/*
 * Wraps one window's bridge callbacks with a detach flag guarded by a mutex, so that script runs
 * and window actions reach the main thread only while the window is attached. `evaluate_script`
 * and `perform_window_action` both go through `on_main`. It either runs the work inline or posts
 * it through the bridge. The posted lambdas hold a `shared_ptr` to the window, so the window
 * outlives the posted work. The attached flag is checked once before posting, and again inside
 * `run_now` and `carry_out` when the work finally runs.
 */
#include "shell/ipc/channel_window.hpp"

#include <utility>

namespace mervolt::shell::ipc {

ChannelWindow::ChannelWindow(std::string label, WindowBridge bridge,
                             std::shared_ptr<const ChannelSettings> settings)
    : label_(std::move(label)), bridge_(std::move(bridge)), settings_(std::move(settings)) {}

std::string ChannelWindow::current_url() const {
  // An empty `current_url` callback yields an empty string instead of a call.
  return bridge_.current_url ? bridge_.current_url() : std::string();
}

bool ChannelWindow::attached() const {
  const std::lock_guard lock(mutex_);
  return attached_;
}

void ChannelWindow::detach() {
  const std::lock_guard lock(mutex_);
  attached_ = false;
}

void ChannelWindow::run_now(const std::string& script) {
  if (attached() && bridge_.run_script) {
    bridge_.run_script(script);
  }
}

bool ChannelWindow::on_main(std::function<void()>&& work) {
  // Once detached the bridge may lead to a loop that is gone.
  if (!attached()) {
    return false;
  }
  // Runs inline when the bridge has no thread test, when the caller is already on the main thread,
  // or when nothing can post.
  if (!bridge_.on_main_thread || bridge_.on_main_thread() || !bridge_.post_to_main) {
    work();
    return true;
  }
  bridge_.post_to_main(std::move(work));
  return true;
}

void ChannelWindow::evaluate_script(std::string script) {
  // The window stays alive until the posted work has run.
  on_main([self = shared_from_this(), script = std::move(script)] { self->run_now(script); });
}

Error window_gone_error() { return Error{"WindowAction", "the window is gone"}; }

Result<void> ChannelWindow::carry_out(WindowAction action) const {
  if (!attached()) {
    return window_gone_error();
  }
  if (!bridge_.window_action) {
    return Error{"WindowAction", "the window takes no window actions"};
  }
  return bridge_.window_action(action);
}

void ChannelWindow::perform_window_action(WindowAction action, WindowActionDone done) {
  // Shared by the posted work and the refusal below: one of them answers.
  auto finish = std::make_shared<WindowActionDone>(std::move(done));
  const bool taken = on_main([self = shared_from_this(), action, finish] { (*finish)(self->carry_out(action)); });
  // A refused `on_main` neither ran nor posted the lambda, so `finish` is answered here and never
  // twice.
  if (!taken) {
    (*finish)(window_gone_error());
  }
}

}  // namespace mervolt::shell::ipc
