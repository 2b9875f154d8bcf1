/*
 * Runs shell commands and polls xdotool for visible windows. command_output collects a command's
 * output through popen. visible_windows repeats an xdotool search until completed_walk accepts the
 * output as a list of ids or the deadline passes. mervolt_window_id repeats visible_windows,
 * counting its retries against one timeout, until a window titled Mervolt shows up.
 */
#include "x_tools.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

namespace mervolt::harness {
namespace {

using namespace std::chrono_literals;

// The ids of a completed walk, or nothing when the walk failed: a failed walk
// prints Xlib's error report beside (or instead of) the ids.
std::optional<std::vector<std::string>> completed_walk(const std::string& output) {
  std::vector<std::string> ids;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    // Any line with a non-digit character, such as Xlib's error text, marks the walk as failed.
    // Empty output has no lines and counts as a completed walk with no match.
    if (line.empty() || line.find_first_not_of("0123456789") != std::string::npos) {
      return std::nullopt;
    }
    ids.push_back(line);
  }
  return ids;
}

}  // namespace

std::string command_output(const std::string& command) {
  // pclose is the deleter, so the pipe is closed and the child reaped on every return path.
  std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), &pclose);
  std::string output;
  if (!pipe) {
    return output;
  }
  std::array<char, 256> chunk{};
  // A line longer than the 255 characters one fgets can hold is read in pieces, each appended in
  // turn.
  while (fgets(chunk.data(), static_cast<int>(chunk.size()), pipe.get()) != nullptr) {
    output += chunk.data();
  }
  while (!output.empty() && output.back() == '\n') {
    output.pop_back();
  }
  return output;
}

std::vector<std::string> visible_windows(const std::string& pattern, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  // The 2>&1 brings Xlib's error report into the captured output, where completed_walk can see
  // that the walk failed.
  const std::string command = "xdotool search --onlyvisible --name '" + pattern + "' 2>&1";
  while (true) {
    if (auto ids = completed_walk(command_output(command))) {
      return *ids;
    }
    if (std::chrono::steady_clock::now() >= end) {
      return {};
    }
    std::this_thread::sleep_for(10ms);
  }
}

std::string mervolt_window_id(std::chrono::seconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    const auto windows = visible_windows("^Mervolt$", std::max(left, 0ms));
    // A completed walk with no match returns empty at once, so the retries that wait for the
    // window to appear happen here.
    if (!windows.empty()) {
      return windows.front();
    }
    if (std::chrono::steady_clock::now() >= end) {
      return {};
    }
    std::this_thread::sleep_for(50ms);
  }
}

}  // namespace mervolt::harness
