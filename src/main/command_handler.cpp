#include "main/command_handler.hpp"

namespace mervolt::app {

shell::ipc::CommandHandler make_command_handler() {
  return shell::ipc::CommandHandler{};
}

}  // namespace mervolt::app
