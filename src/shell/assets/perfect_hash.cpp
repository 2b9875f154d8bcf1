/*
 * Computes where a key sits in the perfect-hash index. hash_index_key splits one SipHash-1-3 of
 * the key into three 32-bit values. slot_of uses g to choose a displacement pair, and
 * displaced_slot combines that pair with f1 and f2 into a slot.
 */
#include "shell/assets/perfect_hash.hpp"

#include "shell/assets/siphash.hpp"

namespace mervolt::shell {

KeyHashes hash_index_key(std::string_view key, std::uint64_t hash_key) {
  const auto* first = reinterpret_cast<const std::uint8_t*>(key.data());
  // The table's hash key is the second SipHash key word, with the first zero; the upper half of h2
  // goes unused.
  const SipHash128 hash = siphash13_128(std::span(first, key.size()), SipHashKey{0, hash_key});
  return KeyHashes{static_cast<std::uint32_t>(hash.h1 >> 32), static_cast<std::uint32_t>(hash.h1),
                   static_cast<std::uint32_t>(hash.h2)};
}

std::uint32_t displaced_slot(const KeyHashes& hashes, DisplacementPair pair,
                             std::uint32_t entry_count) {
  // Unsigned overflow wraps. Example: d1 2, d2 3, f1 5, f2 7 and 10 entries give (3 + 10 + 7) % 10
  // = 0.
  const std::uint32_t mixed = pair.d2 + hashes.f1 * pair.d1 + hashes.f2;
  return mixed % entry_count;
}

std::optional<std::uint32_t> slot_of(std::string_view key, std::span<const DisplacementPair> pairs,
                                     std::size_t entry_count, std::uint64_t hash_key) {
  // Checked before hashing so that neither modulo divides by zero.
  if (pairs.empty() || entry_count == 0) return std::nullopt;
  const KeyHashes hashes = hash_index_key(key, hash_key);
  const auto pair_count = static_cast<std::uint32_t>(pairs.size());
  const DisplacementPair pair = pairs[hashes.g % pair_count];
  return displaced_slot(hashes, pair, static_cast<std::uint32_t>(entry_count));
}

}  // namespace mervolt::shell
