#include "shell/ipc/url_origin.hpp"

#include <algorithm>
#include <cctype>
#include <memory>

#include <uriparser/Uri.h>

namespace mervolt::shell::ipc {
namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string range_text(const UriTextRangeA& range) {
  if (range.first == nullptr || range.afterLast == nullptr) {
    return {};
  }
  return std::string(range.first, static_cast<std::size_t>(range.afterLast - range.first));
}

std::string default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return "80";
  if (scheme == "https" || scheme == "wss") return "443";
  return {};
}

struct UriDeleter {
  void operator()(UriUriA* uri) const {
    uriFreeUriMembersA(uri);
    delete uri;
  }
};

}  // namespace

std::optional<UrlOrigin> url_origin(std::string_view url) {
  const std::string text(url);
  std::unique_ptr<UriUriA, UriDeleter> uri(new UriUriA{});
  const char* error_at = nullptr;
  if (uriParseSingleUriA(uri.get(), text.c_str(), &error_at) != URI_SUCCESS) {
    // uriParseSingleUriA frees nothing on failure; the deleter's free is harmless.
    return std::nullopt;
  }
  UrlOrigin origin{lower(range_text(uri->scheme)), lower(range_text(uri->hostText)), range_text(uri->portText)};
  if (origin.scheme.empty()) {
    return std::nullopt;
  }
  if (origin.port.empty()) {
    origin.port = default_port(origin.scheme);
  }
  return origin;
}

bool is_local_address(std::string_view url, const ShellOrigin& origin) {
  const auto page = url_origin(url);
  const auto shell = url_origin(origin.web_view_form);
  return page && shell && *page == *shell;
}

}  // namespace mervolt::shell::ipc
