// The document-creation scripts of one window, with this system's details
// filled in: where the page posts its messages and the system's name.
#pragma once

#include <string>
#include <vector>

#include "shell/page_scripts/document_scripts.hpp"

namespace mervolt::shell::page_scripts {

struct WindowScriptInputs {
  std::string ipc_key;
  std::string posting_script;
  std::string window_label;
  std::vector<std::string> window_labels;
  EventNames events;
};

// In the order the web view must add them; the web view IPC script first.
[[nodiscard]] std::vector<std::string> window_scripts(const WindowScriptInputs& inputs);

}  // namespace mervolt::shell::page_scripts
