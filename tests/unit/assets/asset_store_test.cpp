/*
 * Tests AssetStore on the shared fixture store built from a folder of page files. Each stored
 * entry must decode back to its file, listing must walk the table's slots, and keys must match
 * only exactly. A damaged compressed stream must read as absent. CSP hashes must come as the
 * global ones followed by any the document has. PatchedStore swaps in one entry's stored stream,
 * so a test can feed broken or large data while the other entries stay whole.
 */
#include "shell/assets/asset_store.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "test_tables.hpp"

namespace mervolt::shell {
namespace {

using testing::bytes_of;
using testing::fixture_file;
using testing::fixture_store;
using testing::PatchedStore;

// These are the eight fixture files. Putting '/' in front of a path gives its key, so 'vite.svg'
// is looked up as '/vite.svg'.
const std::string_view fixture_paths[] = {
    "index.html", "assets/index-dzghX_2t.js", "assets/index-Dyit8re2.css", "vite.svg", "mervolt.svg",
    "guide/index.html", "help.html", "help/index.html",
};

class FixtureEntry : public ::testing::TestWithParam<std::string_view> {};

TEST_P(FixtureEntry, StoredStreamDecodesToTheFile) {
  std::string key = "/";
  key += GetParam();
  const auto decoded = fixture_store().get_asset(key);
  ASSERT_TRUE(decoded.has_value()) << key;
  EXPECT_EQ(*decoded, fixture_file(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Files, FixtureEntry, ::testing::ValuesIn(fixture_paths),
                         test_support::NameFromValue{});

TEST(AssetStore, ListsEveryEntryInSlotOrderWithItsStoredBytes) {
  const auto listed = fixture_store().list_assets();
  // The list must have one item for each fixture file, no more and no fewer.
  ASSERT_EQ(listed.size(), std::size(fixture_paths));
  const AssetTable& table = fixture_store().table();
  for (std::size_t slot = 0; slot < listed.size(); ++slot) {
    // The lookup of each listed key lands on that very slot.
    EXPECT_EQ(find_entry(table, listed[slot].key), &table.entries[slot]) << listed[slot].key;
    // Comparing data pointers checks that listing hands out views of the table's stored bytes, not
    // copies of them.
    EXPECT_EQ(listed[slot].stored.data(), table.entries[slot].data.data());
  }
}

TEST(AssetStore, KeysMatchOnlyByteForByte) {
  using namespace std::string_view_literals;
  // These are near misses of '/index.html': no leading slash, other case, a trailing space, one
  // letter short, bare or partial paths, and a trailing NUL that the sv literal keeps in the
  // length.
  for (const std::string_view key : {"index.html"sv, "/Index.html"sv, "/index.html "sv, "/index.htm"sv,
                                     "/"sv, ""sv, "/assets/"sv, "/index.html\0"sv}) {
    EXPECT_FALSE(fixture_store().get_asset(key).has_value()) << key;
  }
}

TEST(AssetStore, TableWithoutPairsHoldsNoKey) {
  const AssetTable& fixture = fixture_store().table();
  // This table keeps the entries and hash key but has no displacement pairs. Without a pair to
  // start from, the lookup finds no slot, even for a key that is stored.
  const AssetStore no_pairs(AssetTable{{}, fixture.entries, fixture.hash_key}, {}, {});
  EXPECT_FALSE(no_pairs.get_asset("/index.html").has_value());
  // A default table has no entries at all, so listing it gives an empty list too.
  const AssetStore empty(AssetTable{}, {}, {});
  EXPECT_FALSE(empty.get_asset("/index.html").has_value());
  EXPECT_TRUE(empty.list_assets().empty());
}

TEST(AssetStore, EachCallGivesAFreshBuffer) {
  auto first = fixture_store().get_asset("/vite.svg");
  ASSERT_TRUE(first.has_value());
  // Zeroing the returned buffer must not reach the store: the next call still decodes the original
  // file.
  first->assign(first->size(), 0);
  EXPECT_EQ(fixture_store().get_asset("/vite.svg"), fixture_file("vite.svg"));
}

struct DamagedStream {
  const char* name;
  std::vector<std::uint8_t> (*damage)(std::vector<std::uint8_t>);
};

// Each function takes the compressed stream of the script file and returns a broken one: half of
// it, all but its last byte, nothing at all, or every byte set to 0xFF.
const DamagedStream damaged_streams[] = {
    {"truncated", [](std::vector<std::uint8_t> s) { s.resize(s.size() / 2); return s; }},
    {"last_byte_missing", [](std::vector<std::uint8_t> s) { s.pop_back(); return s; }},
    {"empty", [](std::vector<std::uint8_t>) { return std::vector<std::uint8_t>{}; }},
    {"garbage", [](std::vector<std::uint8_t> s) { std::fill(s.begin(), s.end(), 0xFF); return s; }},
};

class DamagedEntry : public ::testing::TestWithParam<DamagedStream> {};

TEST_P(DamagedEntry, IsAbsent) {
  auto stream = testing::brotli_compress(fixture_file("assets/index-dzghX_2t.js"));
  const PatchedStore patched("/assets/index-dzghX_2t.js", GetParam().damage(std::move(stream)));
  EXPECT_FALSE(patched.store().get_asset("/assets/index-dzghX_2t.js").has_value());
  // Damage to one entry leaves the other entries readable.
  EXPECT_TRUE(patched.store().get_asset("/index.html").has_value());
}

INSTANTIATE_TEST_SUITE_P(Streams, DamagedEntry, ::testing::ValuesIn(damaged_streams),
                         testing::CaseName{});

TEST(AssetStore, DecodesAFileLargerThanTheStreamingBuffers) {
  // 3 * 4096 * 7 + 5 = 86021 bytes. The extra 5 keeps the length off a multiple of 4096, so the
  // last piece is a partial one.
  std::vector<std::uint8_t> large(3 * 4096 * 7 + 5);
  // Each byte is worked out from its index, so the expected data is the same on every run.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>((i * 2654435761U) >> 13);
  const PatchedStore patched("/vite.svg", testing::brotli_compress(large));
  EXPECT_EQ(patched.store().get_asset("/vite.svg"), large);
}

TEST(AssetStore, CspHashesAreTheOneGlobalScriptHash) {
  const auto hashes = fixture_store().csp_hashes_for("/index.html");
  ASSERT_EQ(hashes.size(), 1U);
  EXPECT_EQ(hashes[0].kind, CspHashKind::script);
  // openssl dgst -sha256 -binary fixture_dist/assets/index-dzghX_2t.js | base64
  EXPECT_EQ(hashes[0].text, "'sha256-7nfgbxumvIy/tXh4wXC+QEBZT4fIStIrZYQV2gPSCLc='");
  // The 53 characters are the 8 of "'sha256-", the 44 base64 characters of a 32-byte digest, and
  // the closing quote.
  EXPECT_EQ(hashes[0].text.size(), 53U);
}

TEST(AssetStore, PerDocumentHashesFollowTheGlobalOnes) {
  static constexpr CspHash global[] = {{CspHashKind::script, "'sha256-global'"}};
  static constexpr CspHash for_index[] = {{CspHashKind::style, "'sha256-style'"}};
  static constexpr CspHashEntry documents[] = {{"/index.html", for_index}};
  static constexpr DisplacementPair one_pair[] = {{0, 0}};  // one entry: every key lands in slot 0
  // The asset table is empty and the hash key is 7; only the CSP hash table matters here.
  const AssetStore store(AssetTable{}, global, CspHashTable{one_pair, documents, 7});

  const auto for_document = store.csp_hashes_for("/index.html");
  ASSERT_EQ(for_document.size(), 2U);
  EXPECT_EQ(for_document[0].text, "'sha256-global'");
  EXPECT_EQ(for_document[1].text, "'sha256-style'");
  EXPECT_EQ(for_document[1].kind, CspHashKind::style);
  // A document with no entry of its own still gets the global hash. The one pair sends every key
  // to slot 0, so the lookup must compare the key in that slot and reject '/other.html'.
  EXPECT_EQ(store.csp_hashes_for("/other.html").size(), 1U);
}

}  // namespace
}  // namespace mervolt::shell
