// The scripts that the running application hands to its web views, with the
// details of this system filled in: the document-creation scripts of a window
// and the emit script of an event.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/page_scripts/document_scripts.hpp"

namespace mervolt::shell {

struct WindowScriptInputs {
  std::string ipc_key;
  std::string posting_script;
  std::string window_label;
  std::vector<std::string> window_labels;
  scripts::EventNames events;
};

// In the order the web view must add them; the web view IPC script first.
[[nodiscard]] std::vector<std::string> window_scripts(const WindowScriptInputs& inputs);

// Delivers `event` with `payload` to the listeners of the page of `window_label`.
[[nodiscard]] std::string event_script(const scripts::EventNames& events, std::string_view event,
                                       const nlohmann::ordered_json& payload, std::string_view window_label);

}  // namespace mervolt::shell
