// The perfect-hash index shared by the asset table and its generator: one
// SipHash-1-3 of the key picks a displacement pair, the pair places the key.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace mervolt::shell {

struct DisplacementPair {
  std::uint32_t d1 = 0;
  std::uint32_t d2 = 0;
};

// g picks the pair; f1 and f2 feed the displacement.
struct KeyHashes {
  std::uint32_t g = 0;
  std::uint32_t f1 = 0;
  std::uint32_t f2 = 0;
};

[[nodiscard]] KeyHashes hash_index_key(std::string_view key, std::uint64_t hash_key);

// (d2 + f1 * d1 + f2) mod entry_count in wrapping 32-bit arithmetic.
[[nodiscard]] std::uint32_t displaced_slot(const KeyHashes& hashes, DisplacementPair pair,
                                           std::uint32_t entry_count);

// The slot where `key` would be stored; nothing for an index without pairs or
// entries.
[[nodiscard]] std::optional<std::uint32_t> slot_of(std::string_view key,
                                                   std::span<const DisplacementPair> pairs,
                                                   std::size_t entry_count,
                                                   std::uint64_t hash_key);

// The entry stored in the slot of `key` if its key is `key` byte for byte.
template <typename Entry>
[[nodiscard]] const Entry* find_by_key(std::span<const DisplacementPair> pairs,
                                       std::span<const Entry> entries, std::uint64_t hash_key,
                                       std::string_view key) {
  const auto slot = slot_of(key, pairs, entries.size(), hash_key);
  if (!slot) return nullptr;
  const Entry& entry = entries[*slot];
  return entry.key == key ? &entry : nullptr;
}

}  // namespace mervolt::shell
