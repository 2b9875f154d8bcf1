#include "shell/ipc/channel_window.hpp"

#include <utility>

namespace mervolt::shell::ipc {

ChannelWindow::ChannelWindow(std::string label, WindowBridge bridge,
                             std::shared_ptr<const ChannelSettings> settings)
    : label_(std::move(label)), bridge_(std::move(bridge)), settings_(std::move(settings)) {}

std::string ChannelWindow::current_url() const {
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

void ChannelWindow::on_main(std::function<void()> work) {
  // Once detached the bridge may lead to a loop that is gone.
  if (!attached()) {
    return;
  }
  if (!bridge_.on_main_thread || bridge_.on_main_thread() || !bridge_.post_to_main) {
    work();
    return;
  }
  bridge_.post_to_main(std::move(work));
}

void ChannelWindow::evaluate_script(std::string script) {
  // The window stays alive until the posted work has run.
  on_main([self = shared_from_this(), script = std::move(script)] { self->run_now(script); });
}

void ChannelWindow::perform_window_action(std::string action) {
  on_main([self = shared_from_this(), action = std::move(action)] {
    if (self->attached() && self->bridge_.window_action) {
      self->bridge_.window_action(action);
    }
  });
}

}  // namespace mervolt::shell::ipc
