// The X tools from test code: a command's output, and the application's window.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace mervolt::harness {

// Runs `command` through the shell and returns its output without the
// trailing line feeds.
std::string command_output(const std::string& command);

// Ids of the visible windows whose name matches `pattern` (xdotool), from a
// walk that completed: xdotool's walk fails when a window goes away in its
// middle, and a failed walk is repeated for up to `deadline` (one walk is made
// even with no time left). Empty when none matches, or when every walk until
// the deadline failed.
std::vector<std::string> visible_windows(const std::string& pattern,
                                         std::chrono::milliseconds deadline = std::chrono::seconds(30));

// The id of the visible window titled "Mervolt", waited for up to `timeout`
// (the walks' repeats count against it); empty if none appeared.
std::string mervolt_window_id(std::chrono::seconds timeout = std::chrono::seconds(30));

}  // namespace mervolt::harness
