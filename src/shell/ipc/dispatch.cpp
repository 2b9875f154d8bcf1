/*
 * Carries each posted text from `receive_posted_text` through `receive_message` and
 * `read_command_message` to `dispatch_command`. There the per-run key is checked and the window's
 * origin classified. A page-load message is handled directly; any other command is routed.
 * `route_command` refuses remote pages without a matching scope. It then sends module commands to
 * the module runtime, plugin-prefixed names to the plugin store and the rest to the settings'
 * handler. An exception out of routing becomes an error reply unless the command had already
 * replied.
 */
#include "shell/ipc/dispatch.hpp"

#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "shell/ipc/channel_names.hpp"
#include "shell/ipc/channel_window.hpp"
#include "shell/ipc/module_commands.hpp"
#include "shell/ipc/module_runtime.hpp"
#include "shell/ipc/remote_access.hpp"
#include "shell/ipc/url_origin.hpp"

namespace mervolt::shell::ipc {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view scope_pointer =
    ". The shell's documentation on remote access and on its security settings explains how a page of "
    "another origin is given access to commands.";

void write_stderr(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

// A missing and a wrong key are logged differently but return the same error, and the page
// receives no reply either way.
Result<void> check_key(const ParsedMessage& message, std::string_view ipc_key) {
  const std::string field(key_field);
  if (!message.key) {
    write_stderr("received ipc message without a " + field + "\n");
  } else if (*message.key != ipc_key) {
    // The received text as a JSON string keeps the diagnostic on one line.
    write_stderr("received ipc message whose " + field + " " + Json(*message.key).dump() +
                 " is not the expected key\n");
  } else {
    return {};
  }
  return Error{"IpcKey", "bad " + field + " value received in ipc message"};
}

struct Origin {
  bool local = false;
  const RemoteAccessEntry* scope = nullptr;
  std::string refusal;
};

// Local means the URL matches the settings' origin. For other URLs, the remote-access lookup
// supplies the scope. The refusal text is always prepared and narrowed to the half that failed: a
// matching window with no matching URL names only the URL, and a matching domain names only the
// window.
Origin classify_origin(const ChannelWindow& window) {
  const auto& settings = window.settings();
  const std::string url = window.current_url();
  Origin origin;
  origin.local = is_local_address(url, settings.origin);
  origin.refusal = "Scope not defined for window `" + window.label() + "` and URL `" + url + "`";
  if (!origin.local) {
    const auto lookup = find_remote_access(settings.remote_access, window.label(), url);
    origin.scope = lookup.scope;
    if (!lookup.scope && lookup.miss.matched_window) {
      origin.refusal = "Scope not defined for URL `" + url + "`";
    } else if (!lookup.scope && lookup.miss.matched_domain) {
      origin.refusal = "Scope not defined for window `" + window.label() + "`";
    }
  }
  origin.refusal += scope_pointer;
  return origin;
}

// Page loads carry no resolver, so neither outcome is replied; an error returns through
// `dispatch_command` to `receive_message`, which drops it.
Result<void> page_loaded(const WindowHandle& window, const Json& payload) {
  const auto url = payload.find("url");
  if (url == payload.end()) {
    return Error{"PageLoad", "missing field `url`"};
  }
  if (!url->is_string()) {
    return Error{"PageLoad", "invalid type, expected a string"};
  }
  // The new document has none of the old one's listeners.
  if (const auto& listeners = window->settings().page_listeners) {
    listeners->forget(window->label());
  }
  const auto& hook = window->settings().page_load_hook;
  if (hook) {
    hook(window, PageLoad{url->get<std::string>()});
  }
  return {};
}

// Removes every occurrence of the plugin prefix, cuts at the first '|', and compares the rest
// exactly with the scope's plugin names. For example, a remainder of "fs|read" is checked as "fs".
bool allows_plugin(const RemoteAccessEntry& scope, std::string_view command) {
  std::string name(command);
  for (auto at = name.find(plugin_prefix); at != std::string::npos; at = name.find(plugin_prefix)) {
    name.erase(at, plugin_prefix.size());
  }
  name = name.substr(0, name.find('|'));
  for (const auto& plugin : scope.plugins) {
    if (plugin == name) {
      return true;
    }
  }
  return false;
}

// No plugins are compiled in: the store knows no name.
void plugin_store(Command command) {
  std::string_view name(command.message.name);
  // Only the leading prefix is removed here; `route_command` calls this only for names that start
  // with it.
  name.remove_prefix(plugin_prefix.size());
  name = name.substr(0, name.find('|'));
  reject(std::move(command.resolver), "plugin " + std::string(name) + " not found");
}

void module_command(Command command, const std::string& module) {
  auto& payload = command.message.payload;
  // Writes the module name into the payload so `read_module_request` reads it as one of the
  // request's fields.
  payload["module"] = module;
  auto request = read_module_request(payload);
  if (!request) {
    reject(std::move(command.resolver), module_refusal(module, request.error().details));
    return;
  }
  const auto& runtime = command.message.window->settings().modules;
  if (!runtime) {
    reject(std::move(command.resolver), "the module runtime is not available");
    return;
  }
  // Runs on the dispatching thread before the spawn, so it happens before `run_module_request`
  // starts.
  apply_listener_change(command.message.window, request.value());
  // The resolver moves into the spawned task, which is then responsible for the one reply.
  runtime->spawn([request = std::move(request.value()), resolver = std::move(command.resolver)]() mutable {
    run_module_request(request, std::move(resolver));
  });
}

void route_command(const WindowHandle& window, const Origin& origin, ParsedMessage message,
                   CommandResolver resolver) {
  // Each command gets a fresh, empty `StateStore`.
  Command command{CommandMessage{window, std::make_shared<StateStore>(), std::move(message.command),
                                 std::move(message.payload)},
                  std::move(resolver)};
  const bool remote = !origin.local;
  if (remote && !origin.scope) {
    reject(std::move(command.resolver), origin.refusal);
    return;
  }
  // Only the command name and payload were moved out of `message`, so its module field is still
  // intact.
  if (message.module) {
    if (remote && !origin.scope->enable_modules) {
      reject(std::move(command.resolver), "Not allowed by the scope");
      return;
    }
    module_command(std::move(command), *message.module);
    return;
  }
  // Module routing comes first, so a message with a module key goes to the modules whatever its
  // name.
  if (command.message.name.starts_with(plugin_prefix)) {
    if (remote && !allows_plugin(*origin.scope, command.message.name)) {
      reject(std::move(command.resolver), "Not allowed by the scope");
      return;
    }
    plugin_store(std::move(command));
    return;
  }
  // Remote pages with a scope reach the handler here with no further scope test; the scope only
  // limits modules and plugins.
  window->settings().handler(std::move(command));
}

}  // namespace

Result<void> dispatch_command(const WindowHandle& window, ParsedMessage message) {
  if (!window) {
    return Error{"Dispatch", "no window"};
  }
  if (auto key = check_key(message, window->settings().ipc_key); !key) {
    return key;
  }
  const Origin origin = classify_origin(*window);
  if (message.command == page_load_command) {
    return page_loaded(window, message.payload);
  }
  // Copying a resolver shares its replied flag, so `answer` sees any reply made through the copy
  // passed to `route_command`.
  const CommandResolver answer{window, message.success_id, message.error_id};
  // The name is copied before `message` is moved, for the log line in the catch block.
  const std::string name = message.command;
  try {
    route_command(window, origin, std::move(message), answer);
  } catch (const std::exception& failure) {
    // A command that throws before its reply is answered with the exception's
    // text; one that has replied keeps that one reply. A fatal stop is no
    // std::exception and goes on to the web view's boundary.
    if (answer.has_replied()) {
      // Dumping the name as JSON keeps it quoted and escaped on one line.
      write_stderr("command " + Json(name).dump() + " threw after its reply: " + failure.what() + "\n");
    } else {
      reject(answer, failure.what());
    }
  }
  return {};
}

void receive_message(const WindowHandle& window, std::string_view text) {
  if (!window) {
    return;
  }
  auto message = read_command_message(text);
  if (!message) {
    const auto& error = message.error();
    // Errors whose details mention "unknown variant" are shown with their debug text as an unknown
    // API; all others show their details as a JSON error.
    const std::string shown = error.details.find("unknown variant") != std::string::npos
                                  ? "unknown API: " + error.debug_text()
                                  : "JSON error: " + error.details;
    // `dump` makes the text a quoted, escaped string literal, so the script stays one well-formed
    // call.
    window->evaluate_script("console.error(" + Json(shown).dump() + ")");
    return;
  }
  (void)dispatch_command(window, std::move(message.value()));
}

void receive_posted_text(const WindowHandle& window, std::string_view text) {
  if (text == "__WEBVIEW_MOUSE_MOVE__" || text == "__WEBVIEW_LEFT_MOUSE_DOWN__") {
    return;
  }
  receive_message(window, text);
}

}  // namespace mervolt::shell::ipc
