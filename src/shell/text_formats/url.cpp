#include "shell/text_formats/url.hpp"

#include <uriparser/Uri.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <utility>

namespace mervolt::shell {
namespace {

constexpr std::string_view error_kind = "Url";

struct SchemeDefault {
  std::string_view scheme;
  // nullopt means the scheme has no default port, so no port is ever dropped for it.
  std::optional<std::uint16_t> port;
};

// The special schemes of the URL standard and their default ports.
constexpr std::array<SchemeDefault, 6> special_schemes{{
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
    {"ftp", 21},
    {"file", std::nullopt},
}};

// Expects a lowercased scheme; for any scheme outside the table it returns null, and such URLs
// keep every port and may have an empty host or path.
const SchemeDefault* special_scheme(std::string_view scheme) {
  const auto* found = std::find_if(special_schemes.begin(), special_schemes.end(),
                                   [scheme](const SchemeDefault& s) { return s.scheme == scheme; });
  return found == special_schemes.end() ? nullptr : &*found;
}

struct UriMembers {
  UriUriA uri{};
  // Releases what the parser allocated into uri on each return of parse_url, error returns
  // included.
  ~UriMembers() { uriFreeUriMembersA(&uri); }
};

std::string_view range_text(const UriTextRangeA& range) {
  // An absent range reads as empty text; range_present is what tells absent from empty.
  if (range.first == nullptr || range.afterLast == nullptr) {
    return {};
  }
  return {range.first, static_cast<std::size_t>(range.afterLast - range.first)};
}

// Presence is judged by first alone, so a range that is present but empty still counts as present.
bool range_present(const UriTextRangeA& range) { return range.first != nullptr; }

std::string lower(std::string_view text) {
  std::string result{text};
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

Result<std::optional<std::uint16_t>> read_port(std::string_view text, const SchemeDefault* special) {
  if (text.empty()) {
    return std::optional<std::uint16_t>{};
  }
  std::uint32_t value = 0;
  for (const char c : text) {
    // The bound is checked after each digit, so a long port such as "99999999999" fails before the
    // 32-bit value can overflow.
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > 65535) {
      return Error{std::string{error_kind}, "port " + std::string{text} + " is out of range"};
    }
  }
  const auto port = static_cast<std::uint16_t>(value);
  if (special != nullptr && special->port == port) {
    return std::optional<std::uint16_t>{};
  }
  return std::optional<std::uint16_t>{port};
}

std::string host_text(const UriUriA& uri) {
  const std::string host = lower(range_text(uri.hostText));
  // IPv6 and future literals get their brackets written around the host, giving "[::1]".
  const bool bracketed = uri.hostData.ip6 != nullptr || range_present(uri.hostData.ipFuture);
  return bracketed ? "[" + host + "]" : host;
}

std::string path_text(const UriUriA& uri, bool has_authority) {
  std::string path = (has_authority || uri.absolutePath == URI_TRUE) ? "/" : "";
  bool first = true;
  for (const UriPathSegmentA* segment = uri.pathHead; segment != nullptr; segment = segment->next) {
    if (!first) {
      path += '/';
    }
    path += range_text(segment->text);
    first = false;
  }
  return path;
}

}  // namespace

Result<Url> parse_url(std::string_view text) {
  UriMembers members;
  const char* error_at = nullptr;
  const int status =
      uriParseSingleUriExA(&members.uri, text.data(), text.data() + text.size(), &error_at);
  if (status != URI_SUCCESS) {
    // Offset 0 is reported when the parser gives no error position.
    const auto offset = error_at != nullptr ? static_cast<std::size_t>(error_at - text.data()) : 0;
    return Error{std::string{error_kind}, "invalid URL syntax at offset " + std::to_string(offset)};
  }
  const UriUriA& uri = members.uri;
  if (!range_present(uri.scheme)) {
    return Error{std::string{error_kind}, "relative URL without a base"};
  }

  Url url;
  url.scheme_ = lower(range_text(uri.scheme));
  const SchemeDefault* special = special_scheme(url.scheme_);
  // Whether there is an authority is decided by the presence of the host range alone.
  const bool has_authority = range_present(uri.hostText);
  if (has_authority) {
    url.host_ = host_text(uri);
  }
  if (special != nullptr && special->scheme != "file" && url.host_.empty()) {
    return Error{std::string{error_kind}, "empty host"};
  }
  auto port = read_port(range_text(uri.portText), special);
  if (!port) {
    return port.error();
  }
  url.port_ = *port;
  url.path_ = path_text(uri, has_authority);
  if (special != nullptr && url.path_.empty()) {
    url.path_ = "/";
  }

  url.text_ = url.scheme_ + ":";
  if (has_authority) {
    url.text_ += "//";
    // User info goes into the text only; host() and the origin leave it out.
    if (range_present(uri.userInfo)) {
      url.text_ += range_text(uri.userInfo);
      url.text_ += '@';
    }
    url.text_ += url.host_;
    if (url.port_) {
      url.text_ += ":" + std::to_string(*url.port_);
    }
  }
  url.text_ += url.path_;
  if (range_present(uri.query)) {
    url.text_ += "?" + std::string{range_text(uri.query)};
  }
  if (range_present(uri.fragment)) {
    url.text_ += "#" + std::string{range_text(uri.fragment)};
  }
  return url;
}

bool same_origin(const Url& a, const Url& b) {
  // Path, user info, query and fragment play no part here.
  return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}

}  // namespace mervolt::shell
