// The X tools from test code: a command's output, and the application's window.
#pragma once

#include <string>

namespace mervolt::harness {

// Runs `command` through the shell and returns its output without the
// trailing line feeds.
std::string command_output(const std::string& command);

// The id of the visible window titled "Mervolt" (xdotool), empty if none.
std::string mervolt_window_id();

}  // namespace mervolt::harness
