// The script texts, with "@NAME@" placeholders that document_scripts.cpp fills.
#pragma once

#include <string_view>

namespace mervolt::shell::page_scripts::texts {

// @POST_TARGET@
[[nodiscard]] std::string_view web_view_ipc();
// @POSTING_FUNCTION@
[[nodiscard]] std::string_view posting();
// @METADATA_RECORD@ @WINDOW_LABELS@ @CURRENT_LABEL@
[[nodiscard]] std::string_view metadata();
// @PATTERN_RECORD@
[[nodiscard]] std::string_view pattern();
// @PATTERN_RECORD@ @IPC_KEY@ @KEY_FIELD@ @IPC_FUNCTION@ @POSTING_FUNCTION@
[[nodiscard]] std::string_view ipc_function();
// @LISTENERS_OBJECT@ @API_OBJECT@
[[nodiscard]] std::string_view listen();
// @OS_NAME@ @API_OBJECT@ @INVOKE_FUNCTION@ @IPC_FUNCTION@ @MODULE_KEY@ @MODULE_COMMAND@ @DRAG_REGION@
[[nodiscard]] std::string_view core();
// @EMIT_FUNCTION@ @LISTENERS_OBJECT@
[[nodiscard]] std::string_view event();
// @INVOKE_FUNCTION@ @PAGE_LOAD_COMMAND@
[[nodiscard]] std::string_view page_load();
// The whole initialisation script around its parts: @PARTS@
[[nodiscard]] std::string_view initialisation();
// @EMIT_FUNCTION@ @EVENT_RECORD@
[[nodiscard]] std::string_view emit_call();
// @LISTENERS_OBJECT@ @EVENT_NAME@ @LISTENER@
[[nodiscard]] std::string_view listen_call();
// @LISTENERS_OBJECT@ @LISTENER_ID@
[[nodiscard]] std::string_view unlisten_call();

}  // namespace mervolt::shell::page_scripts::texts
