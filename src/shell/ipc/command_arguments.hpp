// Reading one command argument out of a command's payload.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/core/result.hpp"
#include "shell/ipc/command.hpp"

namespace mervolt::shell::ipc {

// The argument's text, borrowed from the payload; the error's details hold the
// reason ("command {} missing required key {}", "invalid type: ...").
[[nodiscard]] Result<std::string_view> find_argument(std::string_view command, std::string_view key,
                                                     const CommandMessage& message);

// As find_argument; the error's details hold the whole reply text
// "invalid args `{key}` for command `{command}`: {reason}".
[[nodiscard]] Result<std::string_view> read_text_argument(std::string_view command, std::string_view key,
                                                          const CommandMessage& message);

// The error value a failed read stands for: its text as a JSON string.
[[nodiscard]] nlohmann::ordered_json argument_error_value(const Error& error);

}  // namespace mervolt::shell::ipc
