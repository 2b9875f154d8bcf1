/*
 * Implements the single reply path. `respond` marks the resolver as replied, then hands the reply
 * to the reply sender found in the window's settings. `reject` and the JSON overload wrap text or
 * a value into a `CommandReply` first. The default handler rejects and then releases the message.
 */
#include "shell/ipc/command.hpp"

#include "shell/ipc/channel_window.hpp"

namespace mervolt::shell::ipc {

CommandHandler::CommandHandler()
    : body_([](Command command) {
        reject(std::move(command.resolver), "not implemented");
        release_command(command.message);
      }) {}

void respond(CommandResolver resolver, CommandReply reply) {
  // The flag is set before the window and sender checks, so `has_replied` reports true even when
  // no reply could be sent.
  if (resolver.replied) {
    resolver.replied->store(true);
  }
  if (!resolver.window) {
    return;
  }
  // A counted reference of our own for the duration of the call.
  const ReplySender sender = resolver.window->settings().reply_sender;
  if (!sender || !*sender) {
    return;
  }
  (*sender)(resolver.window, std::move(reply), resolver.success_id, resolver.error_id);
}

void respond(CommandResolver resolver, nlohmann::ordered_json value) {
  respond(std::move(resolver), CommandReply::ok(std::move(value)));
}

void reject(CommandResolver resolver, std::string_view text) {
  respond(std::move(resolver), CommandReply::error(nlohmann::ordered_json(std::string(text))));
}

void release_command(CommandMessage& message) {
  message.window.reset();
  message.state.reset();
  // Swapping with an empty string gives up the name's buffer, which `clear()` would keep.
  std::string().swap(message.name);
  message.payload = nlohmann::ordered_json();
}

}  // namespace mervolt::shell::ipc
