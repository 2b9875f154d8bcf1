/*
 * Encodes bytes as Z85 text. Each group of four bytes is read big-endian into a 32-bit number,
 * which is written as five base-85 digits from the alphabet, most significant first. A length that
 * is not a multiple of four stops the program through raise_fatal; there is no padding.
 */
#include "shell/text_formats/z85.hpp"

#include <array>
#include <string_view>

#include "shell/core/fatal_stop.hpp"

namespace mervolt::shell {
namespace {

constexpr std::string_view alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
static_assert(alphabet.size() == 85);

constexpr std::size_t group_bytes = 4;
constexpr std::size_t group_chars = 5;

}  // namespace

std::string encode_z85(std::span<const std::uint8_t> bytes) {
  if (bytes.size() % group_bytes != 0) {
    raise_fatal("Z85 input length " + std::to_string(bytes.size()) +
                " is not a multiple of 4");
  }
  std::string text;
  // The size is exact: 8 bytes give 10 characters.
  text.reserve(bytes.size() / group_bytes * group_chars);
  for (std::size_t at = 0; at < bytes.size(); at += group_bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < group_bytes; ++i) {
      value = (value << 8) | bytes[at + i];
    }
    std::array<char, group_chars> group{};
    // Digits are filled from the last position backwards, so the value 85 gives "00010". Five
    // digits always suffice because 85^5 is above 2^32.
    for (std::size_t i = group_chars; i-- > 0;) {
      group[i] = alphabet[value % 85];
      value /= 85;
    }
    text.append(group.data(), group.size());
  }
  return text;
}

}  // namespace mervolt::shell
