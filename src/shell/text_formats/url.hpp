// Absolute URLs and their origins.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/core/result.hpp"

namespace mervolt::shell {

// A parsed absolute URL. Scheme and host are lower case; a port equal to the
// scheme's default is dropped, and a special scheme's empty path reads "/".
class Url {
 public:
  [[nodiscard]] const std::string& scheme() const { return scheme_; }
  [[nodiscard]] const std::string& host() const { return host_; }
  [[nodiscard]] std::optional<std::uint16_t> port() const { return port_; }
  [[nodiscard]] const std::string& path() const { return path_; }
  // The URL written out again from its parts.
  [[nodiscard]] const std::string& text() const { return text_; }

  bool operator==(const Url& other) const { return text_ == other.text_; }

 private:
  friend Result<Url> parse_url(std::string_view text);

  std::string scheme_;
  std::string host_;
  std::optional<std::uint16_t> port_;
  std::string path_;
  std::string text_;
};

// Only absolute URLs (with a scheme) are accepted.
[[nodiscard]] Result<Url> parse_url(std::string_view text);

// Same scheme, host and port.
[[nodiscard]] bool same_origin(const Url& a, const Url& b);

}  // namespace mervolt::shell
