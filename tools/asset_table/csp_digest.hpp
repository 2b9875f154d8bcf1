// The CSP hash source of a script: "'sha256-" + Base64(SHA-256) + "'".
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "shell/core/result.hpp"

namespace mervolt::tools {

[[nodiscard]] shell::Result<std::string> sha256_hash_source(std::span<const std::uint8_t> bytes);

}  // namespace mervolt::tools
