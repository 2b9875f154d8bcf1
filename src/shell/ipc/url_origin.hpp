// The scheme, host and port of an address, for telling local pages from remote.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/core/shell_origin.hpp"

namespace mervolt::shell::ipc {

struct UrlOrigin {
  std::string scheme;  // lower case
  std::string host;    // lower case
  std::string port;    // the scheme's default port when none is written

  bool operator==(const UrlOrigin&) const = default;
};

[[nodiscard]] std::optional<UrlOrigin> url_origin(std::string_view url);

// Same scheme, host and port as the web view form of the shell's origin.
[[nodiscard]] bool is_local_address(std::string_view url, const ShellOrigin& origin);

}  // namespace mervolt::shell::ipc
