// Window properties that the document-creation scripts define on the page.
#pragma once

#include <string_view>

namespace mervolt::shell::page_scripts {

// Each value is a window property name that page scripts use as written; the tests call
// __MERVOLT_INVOKE__ and read __MERVOLT_INTERNALS__ directly, so renaming one changes what pages
// must call.
inline constexpr std::string_view posting_function = "__MERVOLT_POST_MESSAGE__";
inline constexpr std::string_view metadata_record = "__MERVOLT_METADATA__";
inline constexpr std::string_view pattern_record = "__MERVOLT_PATTERN__";
inline constexpr std::string_view ipc_function = "__MERVOLT_IPC__";
inline constexpr std::string_view api_object = "__MERVOLT_INTERNALS__";
inline constexpr std::string_view invoke_function = "__MERVOLT_INVOKE__";
// An element attribute name, unlike the window property names above.
inline constexpr std::string_view drag_region_attribute = "data-mervolt-drag-region";

}  // namespace mervolt::shell::page_scripts
