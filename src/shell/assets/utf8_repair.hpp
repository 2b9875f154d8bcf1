// Reading bytes as UTF-8 with every invalid sequence replaced by U+FFFD.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mervolt::shell {

// Valid UTF-8 passes unchanged; each maximal invalid subpart becomes one
// U+FFFD, as the Unicode standard recommends.
[[nodiscard]] std::string repair_utf8(std::span<const std::uint8_t> bytes);
[[nodiscard]] std::string repair_utf8(std::string_view text);

[[nodiscard]] bool is_valid_utf8(std::span<const std::uint8_t> bytes);

// Length in bytes of the first scalar value of valid UTF-8 text.
[[nodiscard]] std::size_t first_scalar_length(std::string_view valid_text);

}  // namespace mervolt::shell
