// The per-run key that every command message must carry.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "shell/core/result.hpp"

namespace mervolt::shell {

inline constexpr std::size_t ipc_key_random_bytes = 16;

// 16 bytes from the random source, Z85-encoded: 20 characters.
[[nodiscard]] Result<std::string> draw_ipc_key();

// Fills the buffer, 0 on success or the system's error code (as fill_random).
using RandomSource = std::function<std::int32_t(std::span<std::uint8_t>)>;

// Replaces the operating system's random source; an empty function restores it.
void set_random_source_for_testing(RandomSource source);

}  // namespace mervolt::shell
