#include "shell/assets/asset_key.hpp"

namespace mervolt::shell {
namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Length of the component starting at `from`, up to the next separator.
std::size_t component_length(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && !is_separator(text[end])) ++end;
  return end - from;
}

// The length of a leading Windows prefix: "C:", "\\?\name", "\\.\name" or
// "\\server\share"; 0 when there is none.
std::size_t prefix_length(std::string_view path) {
  if (path.size() >= 2 && is_ascii_letter(path[0]) && path[1] == ':') return 2;
  if (path.size() < 2 || !is_separator(path[0]) || !is_separator(path[1])) return 0;

  if (path.size() >= 4 && (path[2] == '?' || path[2] == '.') && is_separator(path[3])) {
    return 4 + component_length(path, 4);  // verbatim or device prefix
  }
  const std::size_t server = component_length(path, 2);
  const std::size_t share_start = 2 + server + 1;
  if (server == 0 || share_start > path.size()) return 0;
  const std::size_t share = component_length(path, share_start);
  return share == 0 ? 0 : share_start + share;
}

}  // namespace

std::string make_asset_key(std::string_view path) {
  const std::size_t prefix = prefix_length(path);
  std::string key(path.substr(0, prefix));
  bool any_component = false;

  std::size_t position = prefix;
  while (position <= path.size()) {
    const std::size_t length = component_length(path, position);
    const std::string_view component = path.substr(position, length);
    if (!component.empty() && component != ".") {
      key += '/';
      key += component;
      any_component = true;
    }
    position += length + 1;
  }
  if (!any_component) key += '/';
  return key;
}

}  // namespace mervolt::shell
