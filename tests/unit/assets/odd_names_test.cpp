// A table generated from file names that C++ literals must escape.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "embedded_assets.hpp"

namespace mervolt::shell {
namespace {

TEST(GeneratedTable, KeepsEveryFileNameByteForByte) {
  const auto store = app::make_embedded_asset_store();
  std::set<std::string> keys;
  for (const auto& asset : store->list_assets()) keys.emplace(asset.key);
  const std::set<std::string> expected{"/empty.bin", "/quote\"back\\slash?\?=.txt",
                                       "/指紋/ファイル.css"};
  EXPECT_EQ(keys, expected);

  const auto odd = store->get_asset("/quote\"back\\slash?\?=.txt");
  ASSERT_TRUE(odd.has_value());
  EXPECT_EQ(std::string(odd->begin(), odd->end()), "odd name\n");
  // value_or gives an empty vector when the key is missing, so the 13-byte check fails in that
  // case too.
  EXPECT_EQ(store->get_asset("/指紋/ファイル.css").value_or(std::vector<std::uint8_t>{}).size(), 13U);
}

TEST(GeneratedTable, EmptyFileIsStoredAndDecodesToNothing) {
  const auto empty = app::make_embedded_asset_store()->get_asset("/empty.bin");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
}

TEST(GeneratedTable, TableWithoutScriptModuleHasNoCspHash) {
  EXPECT_TRUE(app::make_embedded_asset_store()->csp_hashes_for("/index.html").empty());
}

}  // namespace
}  // namespace mervolt::shell
