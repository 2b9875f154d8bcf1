/*
 * Draws the per-run key: 16 bytes from the operating system's random source, or from a test
 * override when one is set, encoded with Z85. A nonzero code from the source becomes an error with
 * the system's text and the code.
 */
#include "shell/ipc/ipc_key.hpp"

#include <array>
#include <utility>

#include "platform/os.hpp"
#include "shell/text_formats/z85.hpp"

namespace mervolt::shell {
namespace {

RandomSource& random_source_override() {
  // The function-local static keeps the override for the rest of the process until it is replaced.
  static RandomSource source;
  return source;
}

std::int32_t fill_from_random_source(std::span<std::uint8_t> buffer) {
  const auto& source = random_source_override();
  return source ? source(buffer) : platform::fill_random(buffer);
}

}  // namespace

Result<std::string> draw_ipc_key() {
  std::array<std::uint8_t, ipc_key_random_bytes> bytes{};
  // Any nonzero code is a failure, and no partial key is returned.
  if (const std::int32_t code = fill_from_random_source(bytes); code != 0) {
    return Error{"RandomSource",
                 platform::random_error_text(code) + " (os error " + std::to_string(code) + ")"};
  }
  return encode_z85(bytes);
}

void set_random_source_for_testing(RandomSource source) {
  random_source_override() = std::move(source);
}

}  // namespace mervolt::shell
