/*
 * Turns every C0 and C1 control character and DEL in a byte string into a visible escape. C0
 * characters and DEL are single bytes. C1 characters are found in their two-byte UTF-8 form, whose
 * second byte equals the code point.
 */
#include "shell/assets/control_escape.hpp"

#include <cstdint>

namespace mervolt::shell {
namespace {

// The lead byte of the two-byte UTF-8 forms of U+0080-U+00BF.
constexpr unsigned char two_byte_latin_lead = 0xC2;
constexpr unsigned char last_c1_second_byte = 0x9F;

void append_escape(std::string& text, std::uint32_t code) {
  switch (code) {
    case '\t': text += "\\t"; return;
    case '\n': text += "\\n"; return;
    case '\r': text += "\\r"; return;
    default: break;
  }
  constexpr std::string_view digits = "0123456789abcdef";
  text += "\\u{";
  if (code >= 0x10) text += digits[code >> 4];
  text += digits[code & 0xF];
  text += '}';
}

}  // namespace

std::string escape_control_characters(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) {
      append_escape(escaped, byte);
      continue;
    }
    if (byte == two_byte_latin_lead && i + 1 < text.size()) {
      const auto second = static_cast<unsigned char>(text[i + 1]);
      if (second >= 0x80 && second <= last_c1_second_byte) {
        append_escape(escaped, second);  // U+0080-U+009F: the second byte is the code
        ++i;
        continue;
      }
    }
    escaped += text[i];
  }
  return escaped;
}

}  // namespace mervolt::shell
