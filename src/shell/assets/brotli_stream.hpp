// Decoding of one stored Brotli stream into a fresh buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mervolt::shell {

// Size of the one input and the one output buffer the decoder streams through.
inline constexpr std::size_t brotli_buffer_size = 4096;

// The decoded bytes, or nothing when the stream is corrupt or ends early.
// The buffer's capacity starts at the stored size.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> decode_brotli_stream(
    std::span<const std::uint8_t> stream);

}  // namespace mervolt::shell
