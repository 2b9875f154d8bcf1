/*
 * Serves the embedded assets: lookups go through the perfect-hash table, and each hit is decoded
 * from Brotli anew.
 */
#include "shell/assets/asset_store.hpp"

#include "shell/assets/brotli_stream.hpp"

namespace mervolt::shell {

std::optional<std::vector<std::uint8_t>> AssetStore::get_asset(std::string_view key) const {
  const AssetEntry* entry = find_entry(table_, key);
  // An unknown key yields nothing without running the decoder.
  if (entry == nullptr) return std::nullopt;
  return decode_brotli_stream(entry->data);
}

std::vector<ListedAsset> AssetStore::list_assets() const {
  std::vector<ListedAsset> listed;
  listed.reserve(table_.entries.size());
  // The listed key and bytes view the constant table; nothing is decoded.
  for (const AssetEntry& entry : table_.entries) listed.push_back({entry.key, entry.data});
  return listed;
}

std::vector<CspHash> AssetStore::csp_hashes_for(std::string_view key) const {
  std::vector<CspHash> hashes(global_csp_hashes_.begin(), global_csp_hashes_.end());
  const CspHashEntry* recorded =
      find_by_key(per_document_csp_hashes_.pairs, per_document_csp_hashes_.entries,
                  per_document_csp_hashes_.hash_key, key);
  // A key with no record gets the global hashes alone.
  if (recorded != nullptr) hashes.insert(hashes.end(), recorded->hashes.begin(), recorded->hashes.end());
  return hashes;
}

}  // namespace mervolt::shell
