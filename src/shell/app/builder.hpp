// The application builder: what a program hands to run_application besides its
// context. new_builder() fills it with working defaults.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/context/window_config.hpp"
#include "shell/core/result.hpp"
#include "shell/ipc/channel_settings.hpp"
#include "shell/ipc/command.hpp"
#include "platform/web_view.hpp"

namespace mervolt::shell {

class Application;

// Called once when the application has been built, before the loop runs.
using SetupHook = std::function<Result<void>(Application& app)>;

// Answers requests of a custom URL protocol registered by the program.
using UriProtocolHandler = std::function<std::optional<platform::SchemeResponse>(platform::SchemeRequest)>;

// Called with every event emitted to the application: its name and JSON payload.
using EventListener = std::function<void(const std::string& event, const std::string& payload)>;

struct Builder {
  ipc::CommandHandler command_handler;  // default: answers "not implemented"
  ipc::ReplySender reply_sender;
  SetupHook setup;
  ipc::PageLoadHook page_load;
  std::string posting_script;
  std::string ipc_key;

  // Registries a program may fill; empty by default.
  std::vector<WindowConfig> windows;
  std::vector<std::string> plugins;
  std::map<std::string, UriProtocolHandler> uri_protocols;
  ipc::StateStoreRef state;
  std::vector<EventListener> listeners;

  // Releases the current handler, then stores `handler`.
  void set_command_handler(ipc::CommandHandler handler);
};

// The defaults; draws the per-run IPC key. A failing random source raises the
// fatal stop "failed to generate invoke key".
[[nodiscard]] Builder new_builder();

}  // namespace mervolt::shell
