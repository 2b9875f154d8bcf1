// The program's own command handler: knows `greet` and nothing else.
#pragma once

#include "shell/ipc/command.hpp"

namespace mervolt::app {

[[nodiscard]] shell::ipc::CommandHandler make_command_handler();

}  // namespace mervolt::app
