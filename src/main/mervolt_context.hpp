// Mervolt's own application context: the shell's context type filled with this
// program's compiled-in constants.
#pragma once


#include "shell/context/app_context.hpp"
#include "shell/core/source_location.hpp"

namespace mervolt::app {

// Builds the context in full. The three parsed constants (development
// address, version, link-opening pattern) are tested as they are parsed; a
// failure is a fatal stop reported at `where`, the caller's line.
[[nodiscard]] shell::AppContext build_application_context(
    shell::SourceLocation where = shell::SourceLocation::current());

}  // namespace mervolt::app
