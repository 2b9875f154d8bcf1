// The asset store: the application context's view of the embedded asset
// table and its CSP hashes. It refers to constant data only; every get_asset
// decodes its stream again into a buffer owned by the caller.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "shell/assets/asset_table.hpp"
#include "shell/assets/csp_hash.hpp"

namespace mervolt::shell {

struct ListedAsset {
  std::string_view key;
  std::span<const std::uint8_t> stored;  // the compressed bytes
};

class AssetStore {
 public:
  AssetStore(AssetTable table, std::span<const CspHash> global_csp_hashes,
             CspHashTable per_document_csp_hashes)
      : table_(table),
        global_csp_hashes_(global_csp_hashes),
        per_document_csp_hashes_(per_document_csp_hashes) {}

  // The decoded file, or nothing when no entry has `key` or its stream does
  // not decode.
  [[nodiscard]] std::optional<std::vector<std::uint8_t>> get_asset(std::string_view key) const;

  // Every entry's key and stored bytes, in slot order.
  [[nodiscard]] std::vector<ListedAsset> list_assets() const;

  // The global hashes, then those recorded for `key`.
  [[nodiscard]] std::vector<CspHash> csp_hashes_for(std::string_view key) const;

  [[nodiscard]] const AssetTable& table() const { return table_; }

 private:
  AssetTable table_;
  std::span<const CspHash> global_csp_hashes_;
  CspHashTable per_document_csp_hashes_;
};

}  // namespace mervolt::shell
