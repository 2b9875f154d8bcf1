// Which remote pages may use the command channel, and with what.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/context/security_config.hpp"

namespace mervolt::shell::ipc {

using RemoteAccessEntry = RemoteDomainAccessScope;

struct RemoteAccessMiss {
  bool matched_window = false;  // some entry covered the window
  bool matched_domain = false;  // some entry covered the domain
};

struct RemoteAccessLookup {
  const RemoteAccessEntry* scope = nullptr;  // the first entry covering both
  RemoteAccessMiss miss;
};

// The first entry covering both the window label and the address's scheme and
// host (host equal to the domain, case-insensitively).
[[nodiscard]] RemoteAccessLookup find_remote_access(const std::vector<RemoteAccessEntry>& entries,
                                                    std::string_view window_label, std::string_view url);

}  // namespace mervolt::shell::ipc
