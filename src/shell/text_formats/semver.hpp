// Semantic versions (Semantic Versioning 2.0.0).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/result.hpp"

namespace mervolt::shell {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;
  std::vector<std::string> build;

  bool operator==(const SemVer&) const = default;
};

// The whole text must be one version: "1.2.0", "1.0.0-rc.1+build.5".
[[nodiscard]] Result<SemVer> parse_version(std::string_view text);

}  // namespace mervolt::shell
