// Finds a hash key and displacement pairs under which every key of the table
// has a slot of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/assets/perfect_hash.hpp"

namespace mervolt::tools {

struct PerfectHashIndex {
  std::uint64_t hash_key = 0;
  std::vector<shell::DisplacementPair> pairs;
  std::vector<std::size_t> slot_of_key;  // slot_of_key[i] is the slot of keys[i]
};

// As few pairs as work, starting from one pair per five keys. Deterministic:
// the same keys give the same index. No keys give an index without pairs.
[[nodiscard]] PerfectHashIndex find_perfect_hash_index(const std::vector<std::string>& keys);

}  // namespace mervolt::tools
