// A content-security hash source ("'sha256-...'") and the per-document map of
// them, laid out like the asset table.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "shell/assets/perfect_hash.hpp"

namespace mervolt::shell {

enum class CspHashKind { script, style };

struct CspHash {
  CspHashKind kind = CspHashKind::script;
  std::string_view text;
};

struct CspHashEntry {
  std::string_view key;  // an HTML page file key
  std::span<const CspHash> hashes;
};

struct CspHashTable {
  std::span<const DisplacementPair> pairs;
  std::span<const CspHashEntry> entries;
  std::uint64_t hash_key = 0;
};

}  // namespace mervolt::shell
