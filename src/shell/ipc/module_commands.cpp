/*
 * Turns a module command's JSON payload into a checked ModuleRequest and runs it.
 * read_module_request checks the module, the command and every field that command will read, with
 * error texts like "unknown variant ..., expected ...", which module_refusal rewrites for the
 * page. Then apply_listener_change applies Event listen and unlisten on the main thread, and
 * run_module_request answers the rest on a worker: App, Shell, Event and Notification reply at
 * once, while Window replies from the window's action callback. Those later steps read fields
 * without checking them again, so they rely on the request having come from read_module_request.
 */
#include "shell/ipc/module_commands.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

#include "shell/ipc/channel_window.hpp"
#include "shell/ipc/value_description.hpp"

namespace mervolt::shell::ipc {
namespace {

using Json = nlohmann::ordered_json;

// The order here is the order of the names in the error text, e.g. `Foo` gives "unknown variant
// `Foo`, expected one of `App`, `Window`, `Shell`, `Event`, `Notification`".
constexpr std::array<std::string_view, 5> module_names{"App", "Window", "Shell", "Event", "Notification"};

constexpr std::array<std::string_view, 2> app_commands{"getAppName", "getAppVersion"};
constexpr std::array<std::string_view, 1> window_commands{"manage"};
constexpr std::array<std::string_view, 1> shell_commands{"open"};
constexpr std::array<std::string_view, 3> event_commands{"listen", "unlisten", "emit"};
constexpr std::array<std::string_view, 3> notification_commands{
    "isNotificationPermissionGranted", "requestNotificationPermission", "notification"};
constexpr std::array<std::string_view, 2> window_actions{"startDragging", "__toggleMaximize"};

// Any module not matched above gets the Notification list, so callers pass only names already
// found in module_names.
std::span<const std::string_view> commands_of(std::string_view module) {
  if (module == "App") return app_commands;
  if (module == "Window") return window_commands;
  if (module == "Shell") return shell_commands;
  if (module == "Event") return event_commands;
  return notification_commands;
}

// A single name reads "expected `manage`"; two or more read "expected one of `a`, `b`".
// module_refusal later finds the unknown name between the first two backticks of this text.
std::string unknown_variant(std::string_view found, std::span<const std::string_view> expected) {
  std::string text = "unknown variant `" + std::string(found) + "`, expected ";
  if (expected.size() == 1) {
    return text + "`" + std::string(expected[0]) + "`";
  }
  text += "one of ";
  for (std::size_t i = 0; i < expected.size(); ++i) {
    text += (i == 0 ? "`" : ", `") + std::string(expected[i]) + "`";
  }
  return text;
}

bool contains(std::span<const std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

Error reader_error(std::string text) { return Error{"ModuleRequest", std::move(text)}; }

// A missing key and a value of the wrong kind give different texts; e.g. {"path": 3} reads
// "invalid type: " plus describe_value's wording, then ", expected a string".
Result<std::string> text_field(const Json& object, std::string_view name) {
  const auto found = object.find(name);
  if (found == object.end()) {
    return reader_error("missing field `" + std::string(name) + "`");
  }
  if (!found->is_string()) {
    return reader_error("invalid type: " + describe_value(*found) + ", expected a string");
  }
  return found->get<std::string>();
}

// A key set to null counts as absent, so {"with": null} gives an empty optional; any other
// non-string value fails through text_field.
Result<std::optional<std::string>> optional_text_field(const Json& object, std::string_view name) {
  const auto found = object.find(name);
  if (found == object.end() || found->is_null()) {
    return std::optional<std::string>();
  }
  auto text = text_field(object, name);
  if (!text) {
    return text.error();
  }
  return std::optional<std::string>(std::move(text.value()));
}

// Only an unsigned integer up to 4294967295 passes. An integer outside that, such as -1 or
// 4294967296, is an "invalid value"; anything else, such as 1.5 or "7", is an "invalid type".
Result<std::uint32_t> id_field(const Json& object, std::string_view name) {
  const auto found = object.find(name);
  if (found == object.end()) {
    return reader_error("missing field `" + std::string(name) + "`");
  }
  if (found->is_number_unsigned() && found->get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()) {
    return static_cast<std::uint32_t>(found->get<std::uint64_t>());
  }
  const bool integer = found->is_number_integer();
  return reader_error(std::string(integer ? "invalid value: " : "invalid type: ") + describe_value(*found) +
                      ", expected a 32-bit unsigned integer");
}

// Event "listen": {event, windowLabel?, handler}, the handler being the
// callback id of the page's function; unlisten's "eventId" names it again.
Result<PageListener> listener_of(const Json& message) {
  auto event = text_field(message, "event");
  if (!event) return event.error();
  auto label = optional_text_field(message, "windowLabel");
  if (!label) return label.error();
  auto handler = id_field(message, "handler");
  if (!handler) return handler.error();
  return PageListener{handler.value(), std::move(event.value()), std::move(label.value())};
}

// Window "manage": {data: {cmd: {type: ...}}}.
Result<std::string> window_action(const Json& message) {
  // A `data` or `cmd` that is present but not an object is reported as missing, the same as an
  // absent one.
  const auto data = message.find("data");
  if (data == message.end() || !data->is_object()) {
    return reader_error("missing field `data`");
  }
  const auto cmd = data->find("cmd");
  if (cmd == data->end() || !cmd->is_object()) {
    return reader_error("missing field `cmd`");
  }
  auto type = text_field(*cmd, "type");
  if (!type) {
    return type;
  }
  if (!contains(window_actions, type.value())) {
    return reader_error(unknown_variant(type.value(), window_actions));
  }
  return type;
}

// Every field a module reads is checked here, so that a request that cannot
// run is refused with the reader's text before it reaches a worker.
Result<void> check_fields(std::string_view module, std::string_view command, const Json& message) {
  if (module == "Event" && command == "listen") {
    auto listener = listener_of(message);
    if (!listener) return listener.error();
  }
  if (module == "Event" && command == "unlisten") {
    auto id = id_field(message, "eventId");
    if (!id) return id.error();
  }
  // Shell has only the open command, so the module alone decides which fields are needed; App and
  // Notification commands read no fields and pass through.
  if (module == "Shell") {
    auto path = text_field(message, "path");
    if (!path) return path.error();
    auto program = optional_text_field(message, "with");
    if (!program) return program.error();
  }
  if (module == "Window") {
    auto action = window_action(message);
    if (!action) return action.error();
  }
  // Covers listen and emit; for listen this repeats the check listener_of already made, and
  // unlisten names its listener by eventId alone.
  if (module == "Event" && command != "unlisten") {
    auto event = text_field(message, "event");
    if (!event) return event.error();
  }
  if (module == "Event" && command == "emit") {
    auto label = optional_text_field(message, "windowLabel");
    if (!label) return label.error();
  }
  return {};
}

// The fields below were checked when the request was read.
std::string checked_text(const Json& message, std::string_view name) { return message.at(name).get<std::string>(); }

std::optional<std::string> checked_optional_text(const Json& message, std::string_view name) {
  const auto found = message.find(name);
  if (found == message.end() || found->is_null()) {
    return std::nullopt;
  }
  return found->get<std::string>();
}

// Any command but getAppName answers with the version; read_module_request lets only getAppVersion
// through as the other.
CommandReply run_app(const ModuleRequest& request, const ChannelWindow& window) {
  const auto& settings = window.settings();
  return CommandReply::ok(Json(request.command == "getAppName" ? settings.app_name : settings.app_version));
}

// Any type but startDragging maps to toggle_maximize, which holds because window_action admitted
// only the two names in window_actions.
WindowAction window_action_of(std::string_view type) {
  return type == "startDragging" ? WindowAction::start_dragging : WindowAction::toggle_maximize;
}

// The reply is the action's outcome: it is made once the window carried the
// action out (or could not), on the main thread.
void run_window(const ModuleRequest& request, CommandResolver resolver) {
  // The handle is copied out first because `resolver` itself moves into the callback, which is
  // where the reply is made; run_window returns without replying.
  const WindowHandle window = resolver.window;
  const auto action = window_action_of(checked_text(request.message.at("data").at("cmd"), "type"));
  window->perform_window_action(action, [resolver = std::move(resolver)](Result<void> outcome) mutable {
    // The page reads the error's own text, not its debug form.
    respond(std::move(resolver),
            outcome ? CommandReply::ok(Json(nullptr)) : CommandReply::error(Json(outcome.error().details)));
  });
}

CommandReply run_shell(const ModuleRequest& request, const ChannelWindow& window) {
  const auto& settings = window.settings();
  // An unset shell_open hook means no path may be opened; the page gets this fixed text as the
  // error.
  if (!settings.shell_open) {
    return CommandReply::error(Json("the shell scope does not allow opening paths"));
  }
  const auto opened = settings.shell_open(checked_text(request.message, "path"),
                                          checked_optional_text(request.message, "with"));
  if (!opened) {
    // The page reads the error's own text, not its debug form.
    return CommandReply::error(Json(opened.error().details));
  }
  return CommandReply::ok(Json(nullptr));
}

CommandReply run_event(const ModuleRequest& request, const ChannelWindow& window) {
  const auto& settings = window.settings();
  // Only emit does work here; listen and unlisten already took effect through
  // apply_listener_change and just get a null ok reply. A missing payload is sent as null.
  if (request.command == "emit" && settings.emit_event) {
    settings.emit_event(checked_text(request.message, "event"), request.message.value("payload", Json(nullptr)),
                        checked_optional_text(request.message, "windowLabel"));
  }
  return CommandReply::ok(Json(nullptr));
}

// Fixed answers: permission is never granted, a request for it is "denied", and the notification
// command itself is refused.
CommandReply run_notification(const ModuleRequest& request) {
  if (request.command == "isNotificationPermissionGranted") {
    return CommandReply::ok(Json(false));
  }
  if (request.command == "requestNotificationPermission") {
    return CommandReply::ok(Json("denied"));
  }
  return CommandReply::error(
      Json("API not in the allowlist: this shell does not show notifications. The shell's documentation on "
           "module APIs explains how an allowlist turns one on."));
}

// The modules that answer at once (the Window module answers from its action).
CommandReply module_reply(const ModuleRequest& request, ChannelWindow& window) {
  // A Window request never reaches here, since run_module_request routes it to run_window first;
  // whatever is not App, Shell or Event is Notification.
  if (request.module == "App") return run_app(request, window);
  if (request.module == "Shell") return run_shell(request, window);
  if (request.module == "Event") return run_event(request, window);
  return run_notification(request);
}

}  // namespace

// The first failing check is returned, e.g. {"module":"App","message":{"cmd":"open"}} fails with
// "unknown variant `open`, expected one of `getAppName`, `getAppVersion`".
Result<ModuleRequest> read_module_request(const Json& payload) {
  ModuleRequest request;
  auto module = text_field(payload, "module");
  if (!module) {
    return module.error();
  }
  if (!contains(module_names, module.value())) {
    return reader_error(unknown_variant(module.value(), module_names));
  }
  request.module = std::move(module.value());
  const auto message = payload.find("message");
  if (message == payload.end()) {
    return reader_error("missing field `message`");
  }
  if (!message->is_object()) {
    return reader_error("invalid type: " + describe_value(*message) + ", expected a module message");
  }
  auto command = text_field(*message, "cmd");
  if (!command) {
    return command.error();
  }
  if (!contains(commands_of(request.module), command.value())) {
    return reader_error(unknown_variant(command.value(), commands_of(request.module)));
  }
  request.command = std::move(command.value());
  request.message = *message;
  if (auto fields = check_fields(request.module, request.command, request.message); !fields) {
    return fields.error();
  }
  return request;
}

// Only "unknown variant" texts are rewritten. For module `Foo` and "unknown variant `Foo`, ..."
// the page is told the module is not enabled; for module Window and "unknown variant `close`, ..."
// it is told the window module lacks `close`; other texts pass unchanged.
std::string module_refusal(std::string_view module, std::string_view reader_message) {
  constexpr std::string_view variant_prefix = "unknown variant";
  if (!reader_message.starts_with(variant_prefix)) {
    return std::string(reader_message);
  }
  const auto first = reader_message.find('`');
  const auto second = first == std::string_view::npos ? first : reader_message.find('`', first + 1);
  const auto named = second == std::string_view::npos ? std::string_view()
                                                       : reader_message.substr(first + 1, second - first - 1);
  if (second != std::string_view::npos && named == module) {
    return "The `" + std::string(module) + "` module is not enabled. You must enable one of its APIs in the allowlist.";
  }
  if (module == "Window") {
    return "The window module does not know the command `" + std::string(named) +
           "`; the shell's documentation on window APIs lists the ones it has.";
  }
  return std::string(reader_message);
}

// Without a page_listeners record nothing happens, not even the page script. In both cases
// evaluate_script is called before the record changes.
void apply_listener_change(const WindowHandle& window, const ModuleRequest& request) {
  const auto& settings = window->settings();
  if (request.module != "Event" || !settings.page_listeners) {
    return;
  }
  if (request.command == "listen") {
    // This read cannot fail: read_module_request ran listener_of on this same message, so value()
    // only unwraps it.
    auto listener = listener_of(request.message).value();
    window->evaluate_script(page_scripts::format_listen_script(
        settings.events, listener.event,
        listener.window_label ? std::optional<std::string_view>(*listener.window_label) : std::nullopt, listener.id));
    settings.page_listeners->add(window->label(), std::move(listener));
    return;
  }
  if (request.command == "unlisten") {
    // Likewise eventId was checked as a 32-bit id when the request was read; the script and the
    // record drop the listener with that handler id.
    const auto id = id_field(request.message, "eventId").value();
    window->evaluate_script(page_scripts::format_unlisten_script(settings.events, id));
    settings.page_listeners->remove(window->label(), id);
  }
}

// With no window there is nothing to answer through, so the request is dropped without a reply.
void run_module_request(const ModuleRequest& request, CommandResolver resolver) {
  if (!resolver.window) {
    return;
  }
  CommandReply reply;
  try {
    if (request.module == "Window") {
      // The Window reply comes later from the action's callback, so this path must not reach
      // respond below.
      run_window(request, resolver);
      return;
    }
    reply = module_reply(request, *resolver.window);
  } catch (const std::exception& failure) {
    // The command is still there to answer, unless the window action already
    // answered it; a fatal stop goes on to the worker's boundary.
    if (resolver.has_replied()) {
      return;
    }
    reply = CommandReply::error(Json(std::string(failure.what())));
  }
  respond(std::move(resolver), std::move(reply));
}

}  // namespace mervolt::shell::ipc
