// The C++ header and source that carry the asset table into the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "index_search.hpp"

namespace mervolt::tools {

struct StoredAsset {
  std::string key;
  std::vector<std::uint8_t> stream;  // one Brotli stream
};

struct TableContent {
  std::vector<StoredAsset> assets_in_slot_order;
  std::vector<shell::DisplacementPair> pairs;
  std::uint64_t hash_key = 0;
  std::optional<std::string> script_hash_source;  // the one global CSP hash
};

inline constexpr const char* table_header_name = "embedded_assets.hpp";

[[nodiscard]] std::string table_header_text();
[[nodiscard]] std::string table_source_text(const TableContent& content);

}  // namespace mervolt::tools
