// The status rule of the random source: BCryptGenRandom's NTSTATUS counts as
// failed only with error severity, and a double failure reports that first
// status with its highest bit cleared.
#pragma once

#include <cstdint>

namespace mervolt::platform::win32 {

// Both severity bits set (0b11 in bits 31 and 30).
[[nodiscard]] constexpr bool is_error_status(std::int32_t status) {
  return (static_cast<std::uint32_t>(status) >> 30) == 0b11;
}

[[nodiscard]] constexpr std::int32_t random_error_code(std::int32_t status) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(status) & 0x7FFFFFFFu);
}

}  // namespace mervolt::platform::win32
