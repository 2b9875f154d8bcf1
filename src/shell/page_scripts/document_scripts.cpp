/*
 * Assembles the scripts injected into every document. Each script text carries @NAME@ markers that
 * fill_template replaces with window property names, JSON-encoded values or per-run random names.
 * document_creation_scripts returns the IPC, posting, metadata and initialisation scripts. The
 * initialisation script joins the pattern, IPC function, listen, core, event and page-load parts
 * inside a single wrapper. The format_*_script functions build the small scripts that later emit
 * events to listeners and add or drop them, using the same event names.
 */
#include "shell/page_scripts/document_scripts.hpp"

#include <array>
#include <cstdint>

#include "platform/os.hpp"
#include "shell/ipc/channel_names.hpp"
#include "shell/page_scripts/page_names.hpp"
#include "shell/page_scripts/script_template.hpp"
#include "shell/page_scripts/script_texts.hpp"

namespace mervolt::shell::page_scripts {
namespace {

using Json = nlohmann::ordered_json;

// Compact JSON; with the replace handler, invalid UTF-8 is substituted instead of raising an
// exception.
std::string json_text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

Result<std::string> random_uuid() {
  std::array<std::uint8_t, 16> bytes{};
  if (const auto code = platform::fill_random(bytes); code != 0) {
    return Error{"RandomSource", platform::random_error_text(code)};
  }
  // Sets the version nibble to 4 and the top variant bits to 10, as version-4 UUIDs require.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  constexpr std::string_view hex = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping.
    if (i == 4 || i == 6 || i == 8 || i == 10) {
      text.push_back('-');
    }
    text.push_back(hex[bytes[i] >> 4]);
    text.push_back(hex[bytes[i] & 0x0F]);
  }
  return text;
}

std::string initialisation_script(const DocumentScriptSettings& settings) {
  // The key is JSON-encoded, so it enters the script as a quoted string literal.
  const std::string key = json_text(settings.ipc_key);
  std::string parts;
  // Prototype freezing, hot keys and the bundled API are off: their parts are empty.
  parts += fill_template(texts::pattern(), {{"@PATTERN_RECORD@", pattern_record}});
  // This part comes after pattern because it reads the pattern record when it runs.
  parts += fill_template(texts::ipc_function(), {{"@PATTERN_RECORD@", pattern_record},
                                                 {"@IPC_KEY@", key},
                                                 {"@KEY_FIELD@", ipc::key_field},
                                                 {"@IPC_FUNCTION@", ipc_function},
                                                 {"@POSTING_FUNCTION@", posting_function}});
  parts += fill_template(texts::listen(), {{"@LISTENERS_OBJECT@", settings.events.listeners_object},
                                           {"@API_OBJECT@", api_object}});
  // Core defines the API object whose transformCallback listen calls, and the invoke function that
  // the page-load part checks for.
  parts += fill_template(texts::core(), {{"@OS_NAME@", settings.os_name},
                                         {"@API_OBJECT@", api_object},
                                         {"@INVOKE_FUNCTION@", invoke_function},
                                         {"@IPC_FUNCTION@", ipc_function},
                                         {"@MODULE_KEY@", ipc::module_key},
                                         {"@MODULE_COMMAND@", ipc::module_command_name},
                                         {"@DRAG_REGION@", drag_region_attribute}});
  parts += fill_template(texts::event(), {{"@EMIT_FUNCTION@", settings.events.emit_function},
                                          {"@LISTENERS_OBJECT@", settings.events.listeners_object}});
  parts += fill_template(texts::page_load(), {{"@INVOKE_FUNCTION@", invoke_function},
                                              {"@PAGE_LOAD_COMMAND@", ipc::page_load_command}});
  return fill_template(texts::initialisation(), {{"@PARTS@", parts}});
}

}  // namespace

Result<EventNames> make_event_names() {
  // Each name is a fresh random UUID; a random-source failure is returned as the error.
  auto emit = random_uuid();
  if (!emit) {
    return emit.error();
  }
  auto listeners = random_uuid();
  if (!listeners) {
    return listeners.error();
  }
  return EventNames{std::move(emit.value()), std::move(listeners.value())};
}

std::string format_posting_script() {
  return fill_template(texts::posting(), {{"@POSTING_FUNCTION@", posting_function}});
}

std::vector<std::string> document_creation_scripts(const DocumentScriptSettings& settings) {
  // Labels become a JSON array text, which the metadata script maps into label records.
  Json labels = Json::array();
  for (const auto& label : settings.window_labels) {
    labels.push_back(label);
  }
  return {
      fill_template(texts::web_view_ipc(), {{"@POST_TARGET@", settings.post_target}}),
      settings.posting_script,
      fill_template(texts::metadata(), {{"@METADATA_RECORD@", metadata_record},
                                        {"@WINDOW_LABELS@", json_text(labels)},
                                        {"@CURRENT_LABEL@", json_text(settings.current_label)}}),
      initialisation_script(settings),
  };
}

std::string format_emit_script(const EventNames& names, std::string_view event_name, const Json& payload,
                               std::optional<std::string_view> window_label) {
  Json record = Json::object();
  record["event"] = std::string(event_name);
  // A null windowLabel makes the emit function reach every listener, whatever its label.
  record["windowLabel"] = window_label ? Json(std::string(*window_label)) : Json(nullptr);
  record["payload"] = payload;
  return fill_template(texts::emit_call(),
                       {{"@EMIT_FUNCTION@", names.emit_function}, {"@EVENT_RECORD@", json_text(record)}});
}

std::string format_listen_script(const EventNames& names, std::string_view event_name,
                                 std::optional<std::string_view> window_label, std::uint32_t id) {
  Json listener = Json::object();
  // The id is both the listener id that unlisten matches and the handler, so emit calls window._
  // plus the id.
  listener["id"] = id;
  listener["windowLabel"] = window_label ? Json(std::string(*window_label)) : Json(nullptr);
  listener["handler"] = id;
  return fill_template(texts::listen_call(), {{"@LISTENERS_OBJECT@", names.listeners_object},
                                              {"@EVENT_NAME@", json_text(Json(std::string(event_name)))},
                                              {"@LISTENER@", json_text(listener)}});
}

std::string format_unlisten_script(const EventNames& names, std::uint32_t id) {
  return fill_template(texts::unlisten_call(),
                       {{"@LISTENERS_OBJECT@", names.listeners_object}, {"@LISTENER_ID@", std::to_string(id)}});
}

}  // namespace mervolt::shell::page_scripts
