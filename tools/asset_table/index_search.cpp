/*
 * Searches for a perfect hash index over a list of keys. Each key's g hash picks a bucket modulo
 * the pair count. Each bucket then needs one displacement pair that sends all its keys to distinct
 * free slots, where n equals the key count. Larger buckets are placed first, while the table is
 * still empty. Hash keys come from a SplitMix64 sequence starting at state 0. After 64 failed hash
 * keys the pair count grows by one and the sequence continues.
 */
#include "index_search.hpp"

#include <algorithm>
#include <numeric>
#include <optional>

namespace mervolt::tools {
namespace {

// The first pair count is the key count divided by five, rounded up; 12 keys start with 3 pairs.
constexpr std::size_t keys_per_pair = 5;
constexpr int hash_keys_per_pair_count = 64;

// SplitMix64: a fixed sequence of candidate hash keys.
std::uint64_t next_candidate(std::uint64_t& state) {
  state += 0x9e3779b97f4a7c15ULL;
  std::uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Places one bucket's keys with the first pair that puts each into a free slot
// of its own; nothing when no pair in [0, n) x [0, n) does.
std::optional<shell::DisplacementPair> place_bucket(const std::vector<std::size_t>& bucket,
                                                    const std::vector<shell::KeyHashes>& hashes,
                                                    std::vector<bool>& taken,
                                                    std::vector<std::size_t>& slot_of_key) {
  const auto n = static_cast<std::uint32_t>(taken.size());
  std::vector<std::uint32_t> chosen(bucket.size());
  // Pairs are tried in order of d1, then d2. Each key must land on a slot that is not taken and
  // that no earlier key of this bucket chose.
  for (std::uint32_t d1 = 0; d1 < n; ++d1) {
    for (std::uint32_t d2 = 0; d2 < n; ++d2) {
      const shell::DisplacementPair pair{d1, d2};
      bool fits = true;
      for (std::size_t i = 0; i < bucket.size() && fits; ++i) {
        chosen[i] = shell::displaced_slot(hashes[bucket[i]], pair, n);
        fits = !taken[chosen[i]] &&
               std::find(chosen.begin(), chosen.begin() + static_cast<std::ptrdiff_t>(i), chosen[i]) ==
                   chosen.begin() + static_cast<std::ptrdiff_t>(i);
      }
      // Slots are marked only once the whole bucket fits, so a rejected pair leaves the taken
      // slots untouched.
      if (!fits) continue;
      for (std::size_t i = 0; i < bucket.size(); ++i) {
        taken[chosen[i]] = true;
        slot_of_key[bucket[i]] = chosen[i];
      }
      return pair;
    }
  }
  return std::nullopt;
}

std::optional<PerfectHashIndex> try_index(const std::vector<std::string>& keys,
                                          std::uint64_t hash_key, std::size_t pair_count) {
  std::vector<shell::KeyHashes> hashes;
  hashes.reserve(keys.size());
  for (const std::string& key : keys) hashes.push_back(shell::hash_index_key(key, hash_key));

  std::vector<std::vector<std::size_t>> buckets(pair_count);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    buckets[hashes[i].g % static_cast<std::uint32_t>(pair_count)].push_back(i);
  }
  std::vector<std::size_t> order(pair_count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  // stable_sort keeps buckets of equal size in index order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return buckets[a].size() > buckets[b].size();
  });

  PerfectHashIndex index{hash_key, std::vector<shell::DisplacementPair>(pair_count),
                         std::vector<std::size_t>(keys.size())};
  std::vector<bool> taken(keys.size(), false);
  for (std::size_t bucket : order) {
    // Empty buckets keep their default-constructed pair.
    if (buckets[bucket].empty()) continue;
    auto pair = place_bucket(buckets[bucket], hashes, taken, index.slot_of_key);
    // If any bucket finds no pair, this hash key is abandoned.
    if (!pair) return std::nullopt;
    index.pairs[bucket] = *pair;
  }
  return index;
}

}  // namespace

PerfectHashIndex find_perfect_hash_index(const std::vector<std::string>& keys) {
  // No keys gives a default index with no pairs and no slots.
  if (keys.empty()) return {};
  std::uint64_t state = 0;
  for (std::size_t pair_count = (keys.size() + keys_per_pair - 1) / keys_per_pair;; ++pair_count) {
    for (int attempt = 0; attempt < hash_keys_per_pair_count; ++attempt) {
      if (auto index = try_index(keys, next_candidate(state), pair_count)) return std::move(*index);
    }
  }
}

}  // namespace mervolt::tools
