/*
 * Decides which remote-access entry lets a page in a given window use the channel. Each entry is
 * tested against the window label and against the parsed address's scheme and host, and the first
 * entry that covers both is returned. When no entry does, the lookup still records whether any
 * entry matched only the window or only the domain, so the caller can tell which half failed.
 */
#include "shell/ipc/remote_access.hpp"

#include <algorithm>
#include <cctype>

#include "shell/text_formats/url.hpp"

namespace mervolt::shell::ipc {
namespace {

bool same_text_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

bool covers_window(const RemoteAccessEntry& entry, std::string_view label) {
  return std::find(entry.windows.begin(), entry.windows.end(), label) != entry.windows.end();
}

bool covers_domain(const RemoteAccessEntry& entry, const Result<Url>& url) {
  if (!url) {
    return false;
  }
  // An entry with no scheme accepts any scheme; the port and path of the address are not compared
  // here.
  if (entry.scheme && !same_text_ignoring_case(*entry.scheme, url->scheme())) {
    return false;
  }
  return same_text_ignoring_case(entry.domain, url->host());
}

}  // namespace

RemoteAccessLookup find_remote_access(const std::vector<RemoteAccessEntry>& entries, std::string_view window_label,
                                      std::string_view url) {
  const auto parsed = parse_url(url);
  RemoteAccessLookup lookup;
  for (const auto& entry : entries) {
    const bool window = covers_window(entry, window_label);
    const bool domain = covers_domain(entry, parsed);
    if (window && domain) {
      lookup.scope = &entry;
      return lookup;
    }
    // The flags build up across every entry checked, so the window match and the domain match may
    // come from two different entries.
    lookup.miss.matched_window = lookup.miss.matched_window || window;
    lookup.miss.matched_domain = lookup.miss.matched_domain || domain;
  }
  return lookup;
}

}  // namespace mervolt::shell::ipc
