/*
 * Turns a command reply into a script and runs it in the window that sent the command, with the
 * success or error callback id chosen by the reply's flag.
 */
#include "shell/ipc/reply_delivery.hpp"

#include <utility>

#include "shell/core/fatal_stop.hpp"
#include "shell/ipc/channel_window.hpp"
#include "shell/ipc/reply_script.hpp"

namespace mervolt::shell::ipc {

void deliver_reply(const WindowHandle& window, CommandReply reply, std::uint32_t success_id,
                   std::uint32_t error_id) {
  // A null window handle drops the reply.
  if (!window) {
    return;
  }
  auto script = format_reply_script(reply.success ? success_id : error_id, reply.value);
  if (!script) {
    // The value could not be written: the error callback gets the writer's text.
    script = format_reply_script(error_id, nlohmann::ordered_json(script.error().details));
    // If the error text itself cannot be serialised, the failure goes to raise_fatal.
    if (!script) {
      raise_fatal("unable to serialize response string to json");
    }
  }
  window->evaluate_script(std::move(script.value()));
}

void send_reply(const WindowHandle& window, CommandReply reply, std::uint32_t success_id,
                std::uint32_t error_id) {
  deliver_reply(window, std::move(reply), success_id, error_id);
}

ReplySender make_default_reply_sender() { return std::make_shared<const ReplyFunction>(send_reply); }

}  // namespace mervolt::shell::ipc
