// The built-in modules reachable through module commands: App, Window, Shell,
// Event and Notification.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "shell/core/result.hpp"
#include "shell/ipc/command.hpp"

namespace mervolt::shell::ipc {

struct ModuleRequest {
  std::string module;    // one of the compiled-in modules
  std::string command;   // the module's own command, from message.cmd
  nlohmann::ordered_json message = nlohmann::ordered_json::object();
};

// Reads {"module": ..., "message": {"cmd": ..., ...}}. The error's details
// are the reader's message ("unknown variant `{}`, expected one of ...").
[[nodiscard]] Result<ModuleRequest> read_module_request(const nlohmann::ordered_json& payload);

// The Event module's listen and unlisten take effect here, on the main thread
// as the command arrives, so that they keep their order with the window's
// page loads: the window's record of page listeners changes and its page adds
// or drops the listener. Other requests are left alone.
void apply_listener_change(const WindowHandle& window, const ModuleRequest& request);

// The refusal text for a module request that could not be read.
[[nodiscard]] std::string module_refusal(std::string_view module, std::string_view reader_message);

// Runs one request and replies through `resolver`; an exception of the module
// becomes the error reply with its text. Worker thread. A Window request is
// handed to the window's main thread, and its reply, the outcome of the
// action, comes from there once the action has run.
void run_module_request(const ModuleRequest& request, CommandResolver resolver);

}  // namespace mervolt::shell::ipc
