// The script that hands one reply value to the page's callback property.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/core/result.hpp"

namespace mervolt::shell::ipc {

// Compact JSON over this many bytes, an object or array, goes through
// JSON.parse of a single-quoted string, which engines read faster than a literal.
inline constexpr std::size_t reply_parse_threshold = 10240;
// A quoted form this long or longer would be too long for the engine's strings.
inline constexpr std::size_t reply_quoted_limit = (std::size_t{1} << 30) - 2;

// Error when the value cannot be written as JSON (for example invalid UTF-8).
[[nodiscard]] Result<std::string> format_reply_script(std::uint32_t id, const nlohmann::ordered_json& value);

}  // namespace mervolt::shell::ipc
