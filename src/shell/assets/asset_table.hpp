// The embedded asset table: constant entries in the slot order of a
// perfect-hash index, each a page file key and one Brotli stream.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "shell/assets/perfect_hash.hpp"

namespace mervolt::shell {

struct AssetEntry {
  std::string_view key;
  std::span<const std::uint8_t> data;  // one complete Brotli stream
};

struct AssetTable {
  std::span<const DisplacementPair> pairs;
  std::span<const AssetEntry> entries;
  std::uint64_t hash_key = 0;
};

// The entry whose key equals `key` byte for byte, or nullptr.
[[nodiscard]] const AssetEntry* find_entry(const AssetTable& table, std::string_view key);

}  // namespace mervolt::shell
