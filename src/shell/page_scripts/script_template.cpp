/*
 * Fills placeholders by repeatedly finding the earliest occurrence of any placeholder from the
 * current position, copying the text before it, appending its value and resuming just after the
 * placeholder, so text inserted from values is never searched again.
 */
#include "shell/page_scripts/script_template.hpp"

namespace mervolt::shell::page_scripts {

std::string fill_template(std::string_view text, std::initializer_list<Placeholder> values) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const Placeholder* found = nullptr;
    std::size_t found_at = std::string_view::npos;
    for (const auto& value : values) {
      const auto position = text.find(value.first, at);
      // Only a strictly smaller position replaces the choice, so on a tie the placeholder listed
      // first wins, and one that is absent (npos) never wins.
      if (position < found_at) {
        found_at = position;
        found = &value;
      }
    }
    if (found == nullptr) {
      out.append(text.substr(at));
      break;
    }
    out.append(text.substr(at, found_at - at));
    out.append(found->second);
    at = found_at + found->first.size();
  }
  return out;
}

}  // namespace mervolt::shell::page_scripts
