/*
 * Looks up asset entries through the table's perfect-hash pairs and hash key.
 */
#include "shell/assets/asset_table.hpp"

namespace mervolt::shell {

const AssetEntry* find_entry(const AssetTable& table, std::string_view key) {
  return find_by_key(table.pairs, table.entries, table.hash_key, key);
}

}  // namespace mervolt::shell
