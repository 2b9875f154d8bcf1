// Arbitrary posted texts against the command-message reader: it must give a
// message or an error with a position, and never crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/ipc/command_message_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto result = mervolt::shell::ipc::read_command_message(text);
  if (!result.ok() && result.error().details.find(" at line ") == std::string::npos) {
    std::abort();
  }
  if (result.ok() && !result.value().payload.is_object()) {
    std::abort();
  }
  return 0;
}
