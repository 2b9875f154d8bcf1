// Z85 (ZeroMQ RFC 32): four bytes become five printable characters.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace mervolt::shell {

// The input's length must be a multiple of 4; any other length is a
// programming error and raises a fatal stop.
[[nodiscard]] std::string encode_z85(std::span<const std::uint8_t> bytes);

}  // namespace mervolt::shell
