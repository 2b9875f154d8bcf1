// Opens an address or a path with the desktop's default handler, or with a
// named program, once the shell scope's pattern has accepted it.
#pragma once

#include <optional>
#include <string_view>

#include "shell/context/shell_scope.hpp"
#include "shell/core/result.hpp"

namespace mervolt::shell {

// A text the pattern refuses gives an error whose details read "Scoped command
// argument at position 0 was found, but failed regex validation <pattern>";
// nothing is opened then.
[[nodiscard]] Result<void> shell_open(const ShellScope& scope, std::string_view path,
                                      std::optional<std::string_view> program);

}  // namespace mervolt::shell
