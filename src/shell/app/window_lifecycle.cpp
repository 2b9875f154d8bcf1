// The life of a window, from opening to the end of the process:
//   open_window            the window and its web view are made and entered;
//   request_close          the close box (or Alt+F4): the page hears of it, and
//                          the window closes unless the page listens to the
//                          close request through the Event module;
//   close_window           the web view is released and the window destroyed;
//                          also the road of the page's window.close();
//   on_window_destroyed    the native window is gone: it is forgotten;
//   quit_when_no_window_left  with none left the loop quits with 0, and
//                          run_application ends the process with that code.
// The event wiring that leads here is in application.cpp (window_events,
// web_view_handlers); the two ways the process ends are in
// shell/core/start_routine.hpp.
#include <string>
#include <utility>
#include <vector>

#include "shell/app/application.hpp"
#include "shell/app/window_options.hpp"
#include "shell/page_scripts/window_scripts.hpp"

namespace mervolt::shell {

Result<void> Application::open_window(const WindowConfig& config) {
  const std::string& label = config.label;
  std::vector<std::string> labels;
  for (const auto& [open_label, open] : windows_) {
    labels.push_back(open_label);
  }
  labels.push_back(label);

  platform::WebViewOptions options;
  options.scheme = origin_.scheme_name;
  options.navigate_to = navigation_target(config);
  options.document_scripts = page_scripts::window_scripts({channel_settings_->ipc_key, posting_script_, label, labels, event_names_});
  options.profile_name = context_.config.shell.bundle.identifier;
  options.user_agent = config.user_agent;
  options.extra_browser_arguments = config.extra_browser_arguments;
  options.accepts_drops = config.accepts_drops;
  options.takes_focus = config.takes_focus;

  auto window = platform::create_window(*loop_, window_options(config, context_.default_window_icon),
                                        window_events(label));
  if (!window) {
    return window.error();
  }
  // Entered before the web view exists, so that its first events find it.
  auto& open = windows_[label];
  open.window = std::move(window).value();
  open.channel = make_channel(label);
  auto view = platform::create_web_view(*open.window, options, web_view_handlers(label));
  if (!view) {
    open.channel->detach();
    windows_.erase(label);
    return view.error();
  }
  open.web_view = std::move(view).value();
  return {};
}

void Application::request_close(const std::string& label) {
  const std::string event = origin_.scheme_name + "://close-requested";
  emit_event(label, event, nullptr);
  // The shell's own record decides at once: a page whose script thread is busy
  // must not hold the close up.
  if (channel_settings_->page_listeners->hears(label, event)) {
    return;  // closing is the page's now
  }
  // Leaves the window's own event first, like a close from the page.
  loop_->post([this, label] { close_window(label); });
}

void Application::close_window(const std::string& label) {
  const auto found = windows_.find(label);
  if (found == windows_.end()) {
    return;
  }
  OpenWindow& open = found->second;
  if (open.channel) {
    open.channel->detach();
  }
  open.web_view.reset();
  if (open.window) {
    open.window->destroy();
  }
}

void Application::on_window_destroyed(const std::string& label) {
  const auto found = windows_.find(label);
  if (found == windows_.end()) {
    return;
  }
  if (found->second.channel) {
    found->second.channel->detach();
  }
  found->second.web_view.reset();
  windows_.erase(found);
  channel_settings_->page_listeners->forget(label);
  emit({}, "destroyed", {{"label", label}});
  quit_when_no_window_left();
}

void Application::quit_when_no_window_left() {
  if (windows_.empty()) {
    // run() returns 0 and run_application ends the process with it.
    loop_->quit(0);
  }
}

}  // namespace mervolt::shell
