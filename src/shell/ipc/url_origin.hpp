// Telling the shell's own pages from remote ones.
#pragma once

#include <string_view>

#include "shell/core/shell_origin.hpp"

namespace mervolt::shell::ipc {

// Same scheme, host and port as the web view form of the shell's origin; an
// address that cannot be parsed is not local.
[[nodiscard]] bool is_local_address(std::string_view url, const ShellOrigin& origin);

}  // namespace mervolt::shell::ipc
