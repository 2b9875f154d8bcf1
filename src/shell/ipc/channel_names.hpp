// Fixed names shared by the page-side scripts and the channel's reader.
#pragma once

#include <string_view>

namespace mervolt::shell::ipc {

inline constexpr std::string_view module_key = "__mervoltModule";
inline constexpr std::string_view key_field = "__mervoltInvokeKey";
// The command name every module command carries; routing ignores it.
inline constexpr std::string_view module_command_name = "mervolt";
inline constexpr std::string_view page_load_command = "__initialized";
inline constexpr std::string_view plugin_prefix = "plugin:";

}  // namespace mervolt::shell::ipc
