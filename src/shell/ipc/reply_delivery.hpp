// Turning a command reply into a reply script run in the sending window.
#pragma once

#include <cstdint>

#include "shell/ipc/command.hpp"

namespace mervolt::shell::ipc {

// Builds the script for the success id (success) or the error id (error) and
// has the window evaluate it; the outcome is ignored.
void deliver_reply(const WindowHandle& window, CommandReply reply, std::uint32_t success_id,
                   std::uint32_t error_id);

// The default reply sender: passes everything on to deliver_reply.
void send_reply(const WindowHandle& window, CommandReply reply, std::uint32_t success_id,
                std::uint32_t error_id);

// A shared reply sender over send_reply.
[[nodiscard]] ReplySender make_default_reply_sender();

}  // namespace mervolt::shell::ipc
