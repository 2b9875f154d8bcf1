#include "shell/page_scripts/window_scripts.hpp"

#include <string_view>

namespace mervolt::shell::page_scripts {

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
  DocumentScriptSettings settings;
  settings.ipc_key = inputs.ipc_key;
  settings.posting_script = inputs.posting_script;
  settings.window_labels = inputs.window_labels;
  settings.current_label = inputs.window_label;
  settings.os_name = std::string(os_name);
  settings.post_target = std::string(post_target);
  settings.events = inputs.events;
  return document_creation_scripts(settings);
}

}  // namespace mervolt::shell::page_scripts
