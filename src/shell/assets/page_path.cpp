/*
 * Turns a request URL into the path that the page-file lookup starts from. page_path_of trims the
 * query, the fragment, the origin prefix and one trailing slash. percent_decode then turns escapes
 * into bytes and repairs them as UTF-8, so the returned path is always valid UTF-8.
 */
#include "shell/assets/page_path.hpp"

#include <cstdint>
#include <optional>
#include <vector>

#include "shell/assets/utf8_repair.hpp"

namespace mervolt::shell {
namespace {

std::optional<std::uint8_t> hex_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  return std::nullopt;
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const auto high = hex_value(text[i + 1]);
      const auto low = hex_value(text[i + 2]);
      if (high && low) {
        // For "%2f", high 2 and low 15 give 0x2F, "/". A byte that leaves invalid UTF-8, as from
        // "%FF", becomes U+FFFD in the repair step.
        bytes.push_back(static_cast<std::uint8_t>(*high << 4 | *low));
        i += 2;
        continue;
      }
    }
    bytes.push_back(static_cast<std::uint8_t>(text[i]));
  }
  return repair_utf8(bytes);
}

std::string page_path_of(std::string_view url, const ShellOrigin& origin) {
  std::string_view path = url.substr(0, url.find_first_of("?#"));

  const std::string internal = origin.internal_form();
  path = path.starts_with(internal) ? path.substr(internal.size()) : std::string_view{};
  // A URL whose path is just "/" after the origin ends up empty here and so maps to "index.html".
  if (path.ends_with('/')) path.remove_suffix(1);

  std::string decoded = percent_decode(path);
  if (decoded.empty()) return "index.html";
  // repair_utf8 made `decoded` valid, as first_scalar_length requires, so a multi-byte first
  // character is removed whole.
  decoded.erase(0, first_scalar_length(decoded));
  return decoded;
}

}  // namespace mervolt::shell
