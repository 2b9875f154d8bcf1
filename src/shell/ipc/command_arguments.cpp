/*
 * Looks up a string argument by key in a command's JSON payload and returns a view into the
 * payload's own string. `read_text_argument` turns any failure into the complete reply text.
 * `argument_error_value` turns an error into a JSON string value.
 */
#include "shell/ipc/command_arguments.hpp"

#include "shell/ipc/value_description.hpp"

namespace mervolt::shell::ipc {
namespace {

Error invalid_args(std::string details) { return Error{"InvalidArgs", std::move(details)}; }

}  // namespace

Result<std::string_view> find_argument(std::string_view command, std::string_view key,
                                       const CommandMessage& message) {
  if (key.empty()) {
    return invalid_args("command " + std::string(command) +
                        " has an argument with no name with a non-optional value");
  }
  const auto& payload = message.payload;
  // A payload that is not an object is treated like one lacking the key.
  const auto found = payload.is_object() ? payload.find(key) : payload.end();
  if (!payload.is_object() || found == payload.end()) {
    return invalid_args("command " + std::string(command) + " missing required key " + std::string(key));
  }
  if (!found->is_string()) {
    return invalid_args("invalid type: " + describe_value(*found) + ", expected a borrowed string");
  }
  // The view borrows the payload's string, so it is valid only while the message and its payload
  // stay alive and unchanged.
  return std::string_view(found->get_ref<const std::string&>());
}

Result<std::string_view> read_text_argument(std::string_view command, std::string_view key,
                                            const CommandMessage& message) {
  auto found = find_argument(command, key, message);
  if (found) {
    // For key "path", command "open" and payload {}, the failure reads "invalid args `path` for
    // command `open`: command open missing required key path".
    return found;
  }
  return invalid_args("invalid args `" + std::string(key) + "` for command `" + std::string(command) +
                      "`: " + found.error().details);
}

nlohmann::ordered_json argument_error_value(const Error& error) { return error.details; }

}  // namespace mervolt::shell::ipc
