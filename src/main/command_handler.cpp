/*
 * Dispatches each command by its name. greet reads the text argument "name" and responds with a
 * greeting, and any other name is rejected with "command <name> not found". Either way the message
 * is released when handle returns, whether by a normal return or by a fatal stop.
 */
#include "main/command_handler.hpp"

#include <string>
#include <string_view>
#include <utility>

#include "shell/ipc/command_arguments.hpp"

namespace mervolt::app {
namespace {

namespace ipc = shell::ipc;

// Releases the command's message however the body leaves: normally or by a
// fatal stop out of the reply path.
class MessageRelease {
 public:
  // It holds only a reference, so the message must outlive it; copying is deleted so that the
  // release happens exactly once.
  explicit MessageRelease(ipc::CommandMessage& message) : message_(message) {}
  MessageRelease(const MessageRelease&) = delete;
  MessageRelease& operator=(const MessageRelease&) = delete;
  ~MessageRelease() { ipc::release_command(message_); }

 private:
  ipc::CommandMessage& message_;
};

void greet(ipc::Command& command) {
  // A missing or unreadable name gets an error reply built from the argument error; the name "Ann"
  // gives "Hello, Ann! You've been greeted from C++!".
  const auto name = ipc::read_text_argument("greet", "name", command.message);
  if (!name) {
    ipc::respond(std::move(command.resolver), ipc::CommandReply::error(ipc::argument_error_value(name.error())));
    return;
  }
  std::string greeting = "Hello, ";
  greeting += name.value();
  greeting += "! You've been greeted from C++!";
  ipc::respond(std::move(command.resolver), nlohmann::ordered_json(std::move(greeting)));
}

void handle(ipc::Command command) {
  // This is constructed first, so the release runs after greet or reject has finished.
  const MessageRelease release(command.message);
  if (command.message.name == std::string_view("greet")) {
    greet(command);
    return;
  }
  ipc::reject(std::move(command.resolver), "command " + command.message.name + " not found");
}

}  // namespace

shell::ipc::CommandHandler make_command_handler() { return shell::ipc::CommandHandler{handle}; }

}  // namespace mervolt::app
