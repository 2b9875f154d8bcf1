#include "shell/app/page_scripts.hpp"

namespace mervolt::shell {

std::string posting_script() { return {}; }

std::vector<std::string> window_scripts(const WindowScriptInputs&) { return {}; }

std::string event_script(std::string_view, const nlohmann::ordered_json&, std::string_view) { return {}; }

}  // namespace mervolt::shell
