// Each page file is stored as one complete Brotli stream.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "shell/core/result.hpp"

namespace mervolt::tools {

inline constexpr int brotli_quality = 11;
inline constexpr int brotli_window_bits = 22;

[[nodiscard]] shell::Result<std::vector<std::uint8_t>> compress_brotli(std::span<const std::uint8_t> bytes);

}  // namespace mervolt::tools
