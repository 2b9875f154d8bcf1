// What the command channel hands to a command handler, and the one way back:
// a command (message + resolver) answered by exactly one reply through the
// window's reply sender.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace mervolt::shell::ipc {

// The window a command came from (see channel_window.hpp). Shared so that a
// reply made on a worker thread can still reach the window.
class ChannelWindow;
using WindowHandle = std::shared_ptr<ChannelWindow>;

// The application's state store. The channel only carries the reference; this
// program keeps nothing in it.
struct StateStore {};
using StateStoreRef = std::shared_ptr<StateStore>;

struct CommandMessage {
  WindowHandle window;
  StateStoreRef state;
  std::string name;
  nlohmann::ordered_json payload = nlohmann::ordered_json::object();
};

// Spent by exactly one reply: `respond`, `reject` or an error reply handed to
// the reply sender directly.
struct CommandResolver {
  WindowHandle window;
  std::uint32_t success_id = 0;
  std::uint32_t error_id = 0;
  // Shared by the copies of one command's resolver and set by its first reply,
  // so the channel can tell whether a command that threw has been answered.
  std::shared_ptr<std::atomic<bool>> replied = std::make_shared<std::atomic<bool>>(false);

  bool has_replied() const { return replied && replied->load(); }
};

struct Command {
  CommandMessage message;
  CommandResolver resolver;
};

struct CommandReply {
  bool success = true;
  nlohmann::ordered_json value;

  static CommandReply ok(nlohmann::ordered_json value) { return {true, std::move(value)}; }
  static CommandReply error(nlohmann::ordered_json value) { return {false, std::move(value)}; }
};

using ReplyFunction = std::function<void(const WindowHandle& window, CommandReply reply,
                                         std::uint32_t success_id, std::uint32_t error_id)>;
// Shared and reference-counted: the builder, the running application and every
// reply in flight hold it.
using ReplySender = std::shared_ptr<const ReplyFunction>;

// The slot holding the program's command handler. It is called once per
// command that passed the channel's checks and must reply exactly once.
class CommandHandler {
 public:
  using Body = std::function<void(Command)>;

  // The default handler: answers every command with "not implemented".
  CommandHandler();
  explicit CommandHandler(Body body) : body_(std::move(body)) {}

  void operator()(Command command) const { body_(std::move(command)); }

 private:
  Body body_;
};

// Success with a JSON value (a text becomes a JSON string).
void respond(CommandResolver resolver, nlohmann::ordered_json value);
// Success or error as a whole reply.
void respond(CommandResolver resolver, CommandReply reply);
// An error reply carrying `text` as a JSON string.
void reject(CommandResolver resolver, std::string_view text);

// Releases the window handle, state reference, name and payload.
void release_command(CommandMessage& message);

}  // namespace mervolt::shell::ipc
