/*
 * Checks the path against the scope's optional open pattern. When the path passes, or no pattern
 * is set, it is handed with the optional program to the platform's default-handler opener.
 */
#include "shell/open/shell_open.hpp"

#include <string>

#include "platform/os.hpp"

namespace mervolt::shell {
namespace {

// The path is the only argument the operation checks.
constexpr std::size_t checked_argument_position = 0;

}  // namespace

Result<void> shell_open(const ShellScope& scope, std::string_view path,
                        std::optional<std::string_view> program) {
  // With no pattern, every path is passed on without a check.
  if (scope.open_pattern && !scope.open_pattern->matches(path)) {
    return Error{"ShellScope", "Scoped command argument at position " +
                                   std::to_string(checked_argument_position) +
                                   " was found, but failed regex validation " +
                                   scope.open_pattern->text()};
  }
  return platform::open_with_default_handler(path, program);
}

}  // namespace mervolt::shell
