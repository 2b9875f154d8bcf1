// The running application: the event loop, the shell's origin, the channel
// settings and the table of open windows, each with its web view.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/event_loop.hpp"
#include "platform/web_view.hpp"
#include "platform/window.hpp"
#include "shell/app/builder.hpp"
#include "shell/context/app_context.hpp"
#include "shell/core/result.hpp"
#include "shell/core/shell_origin.hpp"
#include "shell/ipc/channel_settings.hpp"
#include "shell/ipc/channel_window.hpp"
#include "shell/page_scripts/document_scripts.hpp"

namespace mervolt::shell {

class Application {
 public:
  Application(Builder builder, AppContext context, std::unique_ptr<platform::EventLoop> loop,
              page_scripts::EventNames events);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Prepares, creates and enters the window of `config` with its web view.
  Result<void> open_window(const WindowConfig& config);

  // Runs the loop until the last window is gone; its exit code.
  int run();

  [[nodiscard]] platform::EventLoop& loop() { return *loop_; }
  [[nodiscard]] const ShellOrigin& origin() const { return origin_; }
  [[nodiscard]] const AppContext& context() const { return context_; }
  [[nodiscard]] const page_scripts::EventNames& event_names() const { return event_names_; }
  // Null when no open window has that label.
  [[nodiscard]] platform::WebView* web_view(std::string_view label);
  [[nodiscard]] platform::Window* window(std::string_view label);

  // Sends `word` (e.g. "resize") as the shell event "<scheme>://<word>" to the
  // page of `label`, or to every open window when `label` is empty.
  void emit(std::string_view label, std::string_view word, const nlohmann::ordered_json& payload);
  // The same with the event's full name.
  void emit_event(std::string_view label, const std::string& event, const nlohmann::ordered_json& payload);

  // A window's life (window_lifecycle.cpp). The user asked to close the
  // window: the page hears of it; the window goes at once unless the page
  // registered a listener for that event through the Event module, which
  // leaves closing to the page.
  void request_close(const std::string& label);
  // Releases the web view and destroys the window at once.
  void close_window(const std::string& label);

 private:
  struct OpenWindow {
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::WebView> web_view;
    std::shared_ptr<ipc::ChannelWindow> channel;
  };

  platform::WindowEvents window_events(const std::string& label);
  platform::WebViewHandlers web_view_handlers(const std::string& label);
  [[nodiscard]] std::string navigation_target(const WindowConfig& config) const;
  std::shared_ptr<ipc::ChannelWindow> make_channel(const std::string& label);
  std::shared_ptr<ipc::ChannelSettings> make_channel_settings(Builder& builder);
  // The native window is gone: forgets it, and quits the loop when it was the last.
  void on_window_destroyed(const std::string& label);
  void quit_when_no_window_left();

  AppContext context_;
  std::unique_ptr<platform::EventLoop> loop_;
  ShellOrigin origin_;
  std::string posting_script_;
  page_scripts::EventNames event_names_;
  std::shared_ptr<const ipc::ChannelSettings> channel_settings_;
  std::vector<EventListener> listeners_;
  std::map<std::string, OpenWindow, std::less<>> windows_;
};

}  // namespace mervolt::shell
