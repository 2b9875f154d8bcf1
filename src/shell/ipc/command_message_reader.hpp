// Reads a posted text as one command message: the five named keys checked and
// taken out, every other key kept in order as the payload. Errors carry a text
// ending in " at line N column M".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/core/result.hpp"

namespace mervolt::shell::ipc {

struct ParsedMessage {
  std::string command;
  std::optional<std::string> module;
  std::uint32_t success_id = 0;
  std::uint32_t error_id = 0;
  nlohmann::ordered_json payload = nlohmann::ordered_json::object();
  std::optional<std::string> key;
};

// Deeper nesting than this is refused.
inline constexpr int message_nesting_limit = 128;

// The error's kind is "Json", its details the reader's message.
[[nodiscard]] Result<ParsedMessage> read_command_message(std::string_view text);

}  // namespace mervolt::shell::ipc
