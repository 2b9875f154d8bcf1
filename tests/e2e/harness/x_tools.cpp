#include "x_tools.hpp"

#include <array>
#include <cstdio>
#include <memory>

namespace mervolt::harness {

std::string command_output(const std::string& command) {
  std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), &pclose);
  std::string output;
  if (!pipe) {
    return output;
  }
  std::array<char, 256> chunk{};
  while (fgets(chunk.data(), static_cast<int>(chunk.size()), pipe.get()) != nullptr) {
    output += chunk.data();
  }
  while (!output.empty() && output.back() == '\n') {
    output.pop_back();
  }
  return output;
}

std::string mervolt_window_id() {
  return command_output("xdotool search --onlyvisible --name '^Mervolt$' 2>/dev/null | head -1");
}

}  // namespace mervolt::harness
