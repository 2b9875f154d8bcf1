#include "shell/app/page_scripts.hpp"

namespace mervolt::shell {

namespace {

// Where the page's posted messages go, and the system name the scripts check.
#if defined(_WIN32)
constexpr std::string_view post_target = "window.chrome.webview";
constexpr std::string_view os_name = "windows";
#else
// The GTK web view registers its script message handler as "mervolt".
constexpr std::string_view post_target = "window.webkit.messageHandlers.mervolt";
constexpr std::string_view os_name = "linux";
#endif

}  // namespace

std::vector<std::string> window_scripts(const WindowScriptInputs& inputs) {
  scripts::DocumentScriptSettings settings;
  settings.ipc_key = inputs.ipc_key;
  settings.posting_script = inputs.posting_script;
  settings.window_labels = inputs.window_labels;
  settings.current_label = inputs.window_label;
  settings.os_name = std::string(os_name);
  settings.post_target = std::string(post_target);
  settings.events = inputs.events;
  return scripts::document_creation_scripts(settings);
}

std::string event_script(const scripts::EventNames& events, std::string_view event,
                         const nlohmann::ordered_json& payload, std::string_view window_label) {
  return scripts::format_emit_script(events, event, payload, window_label);
}

}  // namespace mervolt::shell
