// The scripts added to every document before its own: the page's half of the
// command channel, window metadata, events, and the replaced page functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/core/result.hpp"

namespace mervolt::shell::page_scripts {

// The emit function and listeners object: window property names drawn per run.
struct EventNames {
  std::string emit_function;
  std::string listeners_object;
};

// Two random version-4 UUIDs from the system's random source.
[[nodiscard]] Result<EventNames> make_event_names();

struct DocumentScriptSettings {
  std::string ipc_key;
  std::string posting_script;  // format_posting_script(), formatted once per run
  std::vector<std::string> window_labels;
  std::string current_label;
  // The system's name as the scripts know it: "windows" or "linux".
  std::string os_name;
  // The object whose postMessage reaches the web view's message handler, for
  // example "window.webkit.messageHandlers.mervolt" or "window.chrome.webview".
  std::string post_target;
  EventNames events;
};

[[nodiscard]] std::string format_posting_script();

// In the order the web view must run them; the IPC script first.
[[nodiscard]] std::vector<std::string> document_creation_scripts(const DocumentScriptSettings& settings);

// A script that emits one event to the page's listeners; `window_label`
// absent emits to every window's listeners.
[[nodiscard]] std::string format_emit_script(const EventNames& names, std::string_view event_name,
                                             const nlohmann::ordered_json& payload,
                                             std::optional<std::string_view> window_label);

// A script that adds a listener to the page's listeners object: `id` is the
// page's handler (its callback id) and names the listener; `window_label`
// absent hears every window's events.
[[nodiscard]] std::string format_listen_script(const EventNames& names, std::string_view event_name,
                                               std::optional<std::string_view> window_label, std::uint32_t id);

// A script that drops the listener `id` from every event's list.
[[nodiscard]] std::string format_unlisten_script(const EventNames& names, std::uint32_t id);

}  // namespace mervolt::shell::page_scripts
