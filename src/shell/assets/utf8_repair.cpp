#include "shell/assets/utf8_repair.hpp"

#include <algorithm>
#include <cstring>

namespace mervolt::shell {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

struct LeadRule {
  std::size_t length;        // bytes in the whole sequence, 0 for an invalid lead
  std::uint8_t second_low;   // allowed range of the second byte
  std::uint8_t second_high;
};

// Second-byte ranges exclude overlong forms, surrogates and values past U+10FFFF.
LeadRule rule_for(std::uint8_t lead) {
  if (lead < 0x80) return {1, 0, 0};
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// Length of the run of ASCII bytes from `at`, eight bytes at a time.
std::size_t ascii_run(std::span<const std::uint8_t> bytes, std::size_t at) {
  std::size_t end = at;
  while (end + 8 <= bytes.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + end, sizeof word);
    if ((word & 0x8080808080808080ULL) != 0) break;
    end += 8;
  }
  while (end < bytes.size() && bytes[end] < 0x80) ++end;
  return end - at;
}

bool is_continuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// How many bytes from `at` form a valid sequence (its full length) or, when
// invalid, the maximal subpart to replace (returned with valid = false).
struct Scan {
  std::size_t length;
  bool valid;
};

Scan scan_sequence(std::span<const std::uint8_t> bytes, std::size_t at) {
  const LeadRule rule = rule_for(bytes[at]);
  if (rule.length == 0) return {1, false};
  if (rule.length == 1) return {1, true};
  std::size_t taken = 1;
  while (taken < rule.length) {
    const std::size_t index = at + taken;
    if (index >= bytes.size()) return {taken, false};
    const std::uint8_t byte = bytes[index];
    const bool fits = taken == 1 ? (byte >= rule.second_low && byte <= rule.second_high)
                                 : is_continuation(byte);
    if (!fits) return {taken, false};
    ++taken;
  }
  return {taken, true};
}

}  // namespace

std::string repair_utf8(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t ascii = ascii_run(bytes, at);
    text.append(reinterpret_cast<const char*>(bytes.data() + at), ascii);
    at += ascii;
    if (at == bytes.size()) break;
    const Scan scan = scan_sequence(bytes, at);
    if (scan.valid) {
      text.append(reinterpret_cast<const char*>(bytes.data() + at), scan.length);
    } else {
      text += replacement;
    }
    at += scan.length;
  }
  return text;
}

std::string repair_utf8(std::string_view text) {
  return repair_utf8(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool is_valid_utf8(std::span<const std::uint8_t> bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    at += ascii_run(bytes, at);
    if (at == bytes.size()) break;
    const Scan scan = scan_sequence(bytes, at);
    if (!scan.valid) return false;
    at += scan.length;
  }
  return true;
}

std::size_t first_scalar_length(std::string_view valid_text) {
  if (valid_text.empty()) return 0;
  const std::size_t length = rule_for(static_cast<std::uint8_t>(valid_text[0])).length;
  return length == 0 ? 1 : std::min(length, valid_text.size());
}

}  // namespace mervolt::shell
