#include "shell/app/application.hpp"

#include <utility>
#include <variant>

#include "shell/assets/page_file_intake.hpp"
#include "shell/core/fatal_stop.hpp"
#include "shell/ipc/dispatch.hpp"
#include "shell/ipc/module_runtime.hpp"
#include "shell/open/shell_open.hpp"
#include "shell/page_scripts/document_scripts.hpp"

namespace mervolt::shell {

namespace {

// The shell's own origin: a custom scheme on the reserved local host.
constexpr std::string_view scheme_name = "mervolt";
constexpr std::string_view host_name = "localhost";

// The application path that stands for the origin itself.
constexpr std::string_view entry_path = "index.html";

// The web-view form comes from the platform and depends on use_http_scheme; the scheme and host
// are kept as given.
ShellOrigin make_origin(bool use_http_scheme) {
  return ShellOrigin{std::string(scheme_name), std::string(host_name),
                     platform::custom_scheme_origin(scheme_name, host_name, use_http_scheme)};
}

// Gives one entry per configured scope, in the same order, copying its scheme, domain, windows,
// plugins and module switch.
std::vector<ipc::RemoteAccessEntry> remote_access_of(const SecuritySettings& security) {
  std::vector<ipc::RemoteAccessEntry> entries;
  for (const auto& scope : security.remote_domain_access) {
    entries.push_back({scope.scheme, scope.domain, scope.windows, scope.plugins, scope.enable_modules});
  }
  return entries;
}

// Moves the handler, reply sender and page-load hook out of builder, leaving those builder fields
// moved-from; the IPC key is copied.
std::shared_ptr<ipc::ChannelSettings> make_channel_settings(Builder& builder, const AppContext& context,
                                                            const ShellOrigin& origin) {
  auto settings = std::make_shared<ipc::ChannelSettings>();
  settings->ipc_key = builder.ipc_key;
  settings->origin = origin;
  settings->remote_access = remote_access_of(context.config.shell.security);
  settings->handler = std::move(builder.command_handler);
  settings->reply_sender = std::move(builder.reply_sender);
  settings->page_load_hook = std::move(builder.page_load);
  // The scope is copied into the lambda; the string_view made from program points into it only for
  // the length of the call.
  settings->shell_open = [scope = context.shell_scope](const std::string& target,
                                                       const std::optional<std::string>& program) {
    return shell_open(scope, target, program ? std::optional<std::string_view>(*program) : std::nullopt);
  };
  settings->app_name = context.package_info.name;
  // An unset package version becomes an empty string.
  settings->app_version = context.config.package.version.value_or("");
  settings->modules = std::make_shared<ipc::ModuleRuntime>();
  settings->page_listeners = std::make_shared<ipc::PageListeners>();
  return settings;
}

// Gives {"width": w, "height": h}, used by both the resize and the scale-change events.
nlohmann::ordered_json size_payload(platform::PhysicalSize size) {
  return {{"width", size.width}, {"height", size.height}};
}

}  // namespace

// channel_settings_ is built by a member function that reads context_, origin_ and event_names_.
// Members start in declaration order, so those three must be declared before channel_settings_.
Application::Application(Builder builder, AppContext context, std::unique_ptr<platform::EventLoop> loop,
                         page_scripts::EventNames events)
    : context_(std::move(context)),
      loop_(std::move(loop)),
      origin_(make_origin(context_.config.shell.security.use_http_scheme)),
      posting_script_(std::move(builder.posting_script)),
      event_names_(std::move(events)),
      channel_settings_(make_channel_settings(builder)),
      listeners_(std::move(builder.listeners)) {}

std::shared_ptr<ipc::ChannelSettings> Application::make_channel_settings(Builder& builder) {
  auto settings = shell::make_channel_settings(builder, context_, origin_);
  settings->events = event_names_;
  // The Event module's emit goes out like the shell's own events; module
  // commands run on worker threads, the web views live on the main thread.
  settings->emit_event = [this](const std::string& event, const nlohmann::ordered_json& payload,
                                const std::optional<std::string>& window_label) {
    // An unset window label becomes an empty label, which emit_event treats as every window.
    loop_->post([this, event, payload, label = window_label.value_or("")] { emit_event(label, event, payload); });
  };
  return settings;
}

Application::~Application() {
  for (auto& [label, open] : windows_) {
    if (open.channel) {
      open.channel->detach();
    }
  }
  // Module tasks reach the loop, the windows and this application, and the
  // runtime may outlive all three: the tasks end before any of them goes.
  if (channel_settings_->modules) {
    channel_settings_->modules->stop();
  }
  for (auto& [label, open] : windows_) {
    open.web_view.reset();
  }
  windows_.clear();
}

std::string Application::navigation_target(const WindowConfig& config) const {
  if (const auto* external = std::get_if<Url>(&config.url)) {
    return external->text();
  }
  // generic_string uses forward slashes. A path "pages/a.html" or "/pages/a.html" gives
  // web_view_form + "/pages/a.html"; an empty path or "index.html" gives web_view_form + "/". A
  // Url is used as is.
  const std::string path = std::get<std::filesystem::path>(config.url).generic_string();
  if (path.empty() || path == entry_path) {
    return origin_.web_view_form + "/";
  }
  return origin_.web_view_form + "/" + (path.front() == '/' ? path.substr(1) : path);
}

// Every bridge function looks the window up by label on each call. After the entry is gone,
// current_url gives an empty string, run_script does nothing and window_action returns
// window_gone_error.
std::shared_ptr<ipc::ChannelWindow> Application::make_channel(const std::string& label) {
  ipc::WindowBridge bridge;
  bridge.current_url = [this, label] {
    auto* view = web_view(label);
    return view != nullptr ? view->current_url() : std::string();
  };
  bridge.run_script = [this, label](const std::string& script) {
    if (auto* view = web_view(label)) {
      view->evaluate_script(script);
    }
  };
  // Captures the raw loop pointer rather than this.
  bridge.post_to_main = [loop = loop_.get()](std::function<void()> work) { loop->post(std::move(work)); };
  bridge.on_main_thread = [loop = loop_.get()] { return loop->on_loop_thread(); };
  bridge.window_action = [this, label](ipc::WindowAction action) -> Result<void> {
    auto* open = window(label);
    if (open == nullptr) {
      return ipc::window_gone_error();
    }
    // Any action other than start_dragging toggles the maximised state.
    return action == ipc::WindowAction::start_dragging ? open->start_move_drag() : open->toggle_maximized();
  };
  return std::make_shared<ipc::ChannelWindow>(label, std::move(bridge), channel_settings_);
}

platform::WindowEvents Application::window_events(const std::string& label) {
  platform::WindowEvents events;
  events.close_requested = [this, label] { request_close(label); };
  // The native window is going away inside this call: forget it afterwards.
  events.destroyed = [this, label] { loop_->post([this, label] { on_window_destroyed(label); }); };
  events.focus_changed = [this, label](bool focused) { emit(label, focused ? "focus" : "blur", nullptr); };
  events.resized = [this, label](platform::PhysicalSize size) { emit(label, "resize", size_payload(size)); };
  events.moved = [this, label](platform::PhysicalPosition position) {
    emit(label, "move", {{"x", position.x}, {"y", position.y}});
  };
  events.scale_changed = [this, label](double scale, platform::PhysicalSize size) {
    emit(label, "scale-change", {{"scaleFactor", scale}, {"size", size_payload(size)}});
  };
  // The payload is a JSON array of the paths.
  events.file_drop_hover = [this, label](std::vector<std::string> paths) { emit(label, "file-drop-hover", paths); };
  events.file_dropped = [this, label](std::vector<std::string> paths) { emit(label, "file-drop", paths); };
  events.file_drop_cancelled = [this, label] { emit(label, "file-drop-cancelled", nullptr); };
  events.theme_changed = [this, label](platform::Theme theme) {
    // The payload is the string "dark" or "light".
    emit(label, "theme-changed", theme == platform::Theme::dark ? "dark" : "light");
  };
  return events;
}

// Web-view callbacks cannot pass a fatal stop on: each body is guarded.
platform::WebViewHandlers Application::web_view_handlers(const std::string& label) {
  platform::WebViewHandlers handlers;
  handlers.scheme_request = [this](platform::SchemeRequest request) {
    return guard_callback([&]() -> std::optional<platform::SchemeResponse> {
      // Without an asset source, every scheme request gets no response.
      if (!context_.assets) {
        return std::nullopt;
      }
      return intake_page_file_request(request, *context_.assets, origin_);
    });
  };
  // receive_posted_text drops the IPC script's mouse texts, for every window:
  // no backend resizes an undecorated window by them.
  handlers.message = [this, label](std::string text) {
    guard_callback([&] {
      // Because the lookup happens at each message, text that arrives after the entry is gone, or
      // before its channel is set, is dropped.
      const auto found = windows_.find(label);
      if (found != windows_.end() && found->second.channel) {
        ipc::receive_posted_text(found->second.channel, text);
      }
    });
  };
  // Leaves the signal first: the web view must not be released inside it.
  handlers.close_requested = [this, label] {
    guard_callback([&] { loop_->post([this, label] { close_window(label); }); });
  };
  return handlers;
}

// Returns whatever the loop's run returns.
int Application::run() { return loop_->run(); }

// nullptr for a label not in windows_, and also when the entry has no web view yet.
platform::WebView* Application::web_view(std::string_view label) {
  const auto found = windows_.find(label);
  return found != windows_.end() ? found->second.web_view.get() : nullptr;
}

// nullptr for a label not in windows_; the window bridge turns that into window_gone_error.
platform::Window* Application::window(std::string_view label) {
  const auto found = windows_.find(label);
  return found != windows_.end() ? found->second.window.get() : nullptr;
}

void Application::emit(std::string_view label, std::string_view word, const nlohmann::ordered_json& payload) {
  emit_event(label, origin_.scheme_name + "://" + std::string(word), payload);
}

// Listeners get every event, whatever the label, as payload.dump() text. Web views get it only
// when the label is empty or names them, and entries without a web view are skipped.
void Application::emit_event(std::string_view label, const std::string& event, const nlohmann::ordered_json& payload) {
  for (const auto& listener : listeners_) {
    listener(event, payload.dump());
  }
  for (auto& [open_label, open] : windows_) {
    if (!open.web_view || (!label.empty() && open_label != label)) {
      continue;
    }
    const std::string script = page_scripts::format_emit_script(event_names_, event, payload, open_label);
    // An empty script from the formatter means nothing is sent to that view.
    if (!script.empty()) {
      open.web_view->evaluate_script(script);
    }
  }
}

}  // namespace mervolt::shell
