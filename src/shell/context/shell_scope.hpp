// What the shell-open operation and program runs are allowed to do.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "shell/text_formats/pattern.hpp"

namespace mervolt::shell {

// A program that commands may run, with the arguments it accepts.
struct CommandDefinition {
  std::string program;
  std::vector<std::string> arguments;
  bool bundled = false;
};

struct ShellScope {
  std::unordered_map<std::string, CommandDefinition> allowed_commands;
  // Texts handed to shell_open must match it; absent, nothing is checked.
  std::optional<Pattern> open_pattern;
};

}  // namespace mervolt::shell
