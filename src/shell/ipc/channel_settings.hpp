// Everything the channel needs that is the same for every window of a run:
// the key, the shell's origin, the remote-access list, the handler, the reply
// sender, the page-load hook, the module runtime and the pages' event names
// and listeners.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/core/result.hpp"
#include "shell/core/shell_origin.hpp"
#include "shell/ipc/command.hpp"
#include "shell/ipc/page_listeners.hpp"
#include "shell/ipc/remote_access.hpp"
#include "shell/page_scripts/document_scripts.hpp"

namespace mervolt::shell::ipc {

class ModuleRuntime;

// The page-load record of "__initialized".
struct PageLoad {
  std::string url;
};

using PageLoadHook = std::function<void(const WindowHandle& window, const PageLoad& load)>;

// Opens a path or address with the desktop's default handler (or `program`)
// after the shell scope's checks; the Shell module's "open" ends here.
using ShellOpenFunction =
    std::function<Result<void>(const std::string& target, const std::optional<std::string>& program)>;

// Emits a named event to the pages (the Event module's "emit").
using EmitFunction = std::function<void(const std::string& event, const nlohmann::ordered_json& payload,
                                        const std::optional<std::string>& window_label)>;

struct ChannelSettings {
  std::string ipc_key;
  ShellOrigin origin;
  std::vector<RemoteAccessEntry> remote_access;
  CommandHandler handler;
  ReplySender reply_sender;
  PageLoadHook page_load_hook;
  ShellOpenFunction shell_open;
  EmitFunction emit_event;
  // What the App module answers.
  std::string app_name;
  std::string app_version;
  // Made by `make_module_runtime`; its worker threads start at the first
  // module command.
  std::shared_ptr<ModuleRuntime> modules;
  // The pages' emit function and listeners object.
  page_scripts::EventNames events;
  // What the Event module's listen and unlisten registered, per window; page
  // loads drop a window's share. Main thread only. Null: nothing is recorded.
  std::shared_ptr<PageListeners> page_listeners;
};

}  // namespace mervolt::shell::ipc
