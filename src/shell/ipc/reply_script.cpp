/*
 * Builds the script that delivers one reply. The value is dumped as JSON and passed to the window
 * property named underscore plus the id; if that property is missing, a console warning is logged
 * instead. Large objects and arrays are wrapped in a quoted JSON.parse call rather than written as
 * a literal.
 */
#include "shell/ipc/reply_script.hpp"

#include <string_view>

namespace mervolt::shell::ipc {
namespace {


std::string quoted_parse_argument(std::string_view json) {
  std::string quoted = "JSON.parse('";
  quoted.reserve(json.size() + json.size() / 8 + 16);
  for (const char c : json) {
    // Only backslash and single quote need escaping inside the single-quoted string, so a'b
    // becomes a\'b.
    if (c == '\\' || c == '\'') {
      quoted.push_back('\\');
    }
    quoted.push_back(c);
  }
  quoted += "')";
  return quoted;
}

std::size_t quoted_length(std::string_view json) {
  // Counts the same escapes as quoted_parse_argument without building the string, so the limit is
  // checked before any allocation.
  std::size_t length = json.size() + std::string_view("JSON.parse('')").size();
  for (const char c : json) {
    length += (c == '\\' || c == '\'') ? 1 : 0;
  }
  return length;
}

std::string reply_argument(const std::string& json) {
  const bool structured = json.starts_with('{') || json.starts_with('[');
  // Small values, scalars and strings stay literals; a 20000-byte object goes through JSON.parse
  // unless its quoted length reaches the limit.
  if (json.size() <= reply_parse_threshold || !structured || quoted_length(json) >= reply_quoted_limit) {
    return json;
  }
  return quoted_parse_argument(json);
}

}  // namespace

Result<std::string> format_reply_script(std::uint32_t id, const nlohmann::ordered_json& value) {
  std::string json;
  try {
    json = value.dump();
  } catch (const nlohmann::json::exception& failure) {
    return Error{"Json", failure.what()};
  }
  const std::string property = "window[\"_" + std::to_string(id) + "\"]";
  std::string script = "\n    if (" + property + ") {\n      " + property + "(";
  script += reply_argument(json);
  script += ")\n    } else {\n      console.warn(\"[mervolt] callback id " + std::to_string(id) +
            " was not found in the window; this happens when the page is reloaded while the shell "
            "is still running an asynchronous operation\")\n    }";
  return script;
}

}  // namespace mervolt::shell::ipc
