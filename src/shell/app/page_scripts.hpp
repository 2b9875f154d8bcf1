// The scripts that the running application hands to its web views: the
// document-creation scripts of a window and the emit script of an event.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/core/shell_origin.hpp"

namespace mervolt::shell {

// The message-posting script, formatted once per builder.
[[nodiscard]] std::string posting_script();

struct WindowScriptInputs {
  std::string ipc_key;
  std::string window_label;
  std::vector<std::string> window_labels;
  std::string posting_script;
  ShellOrigin origin;
};

// In the order the web view must add them; the web view IPC script first.
[[nodiscard]] std::vector<std::string> window_scripts(const WindowScriptInputs& inputs);

// Delivers `event` with `payload` to the listeners of a page.
[[nodiscard]] std::string event_script(std::string_view event, const nlohmann::ordered_json& payload,
                                       std::string_view window_label);

}  // namespace mervolt::shell
