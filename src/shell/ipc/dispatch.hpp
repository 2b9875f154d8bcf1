// The way in for every text a page posts: reading, the key and origin checks,
// and routing to page-load handling, the modules, the plugins or the handler.
#pragma once

#include <string_view>

#include "shell/core/result.hpp"
#include "shell/ipc/command.hpp"
#include "shell/ipc/command_message_reader.hpp"

namespace mervolt::shell::ipc {

// Parses `text` and dispatches it. A text that is not a command message is
// logged in the window's console; nothing is replied.
void receive_message(const WindowHandle& window, std::string_view text);

// What the web view's message handler calls with every posted text: the two
// internal mouse texts go no further (they serve undecorated windows only),
// every other text goes to receive_message.
void receive_posted_text(const WindowHandle& window, std::string_view text);

// Checks and routes one parsed message. Errors are for the caller to drop.
Result<void> dispatch_command(const WindowHandle& window, ParsedMessage message);

}  // namespace mervolt::shell::ipc
