/*
 * Tests the build-time search for a perfect hash index. For any set of keys, the search must find
 * displacement pairs and a hash key under which shell::slot_of sends each key to a slot of its
 * own. That slot must match the one the search recorded for the key. The search must also be
 * repeatable and use no more pairs than there are keys.
 */
#include "index_search.hpp"

#include <gtest/gtest.h>

#include <set>

#include "case_name.hpp"
#include "shell/assets/perfect_hash.hpp"

namespace mervolt::tools {
namespace {

// These are distinct keys shaped like page-file paths; a count of 2 gives '/assets/file-0.js' and
// '/assets/file-1.js'.
std::vector<std::string> numbered_keys(std::size_t count) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < count; ++i) keys.push_back("/assets/file-" + std::to_string(i) + ".js");
  return keys;
}

class PerfectHashIndexSearch : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PerfectHashIndexSearch, EveryKeyGetsASlotOfItsOwnThatTheLookupFinds) {
  const auto keys = numbered_keys(GetParam());
  const PerfectHashIndex index = find_perfect_hash_index(keys);

  std::set<std::size_t> slots;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto slot = shell::slot_of(keys[i], index.pairs, keys.size(), index.hash_key);
    ASSERT_TRUE(slot.has_value()) << keys[i];
    EXPECT_EQ(*slot, index.slot_of_key[i]) << keys[i];
    slots.insert(*slot);
  }
  // As many distinct slots as keys means that no two keys share a slot.
  EXPECT_EQ(slots.size(), keys.size());
  EXPECT_LE(index.pairs.size(), keys.size());
}

INSTANTIATE_TEST_SUITE_P(KeyCounts, PerfectHashIndexSearch, ::testing::Values(1, 2, 5, 6, 40, 300),
                         test_support::NameFromValue{});

TEST(PerfectHashIndexSearch, FiveKeysNeedOnePairAndTheSearchIsRepeatable) {
  const std::vector<std::string> keys{"/index.html", "/assets/index-dzghX_2t.js",
                                      "/assets/index-Dyit8re2.css", "/vite.svg", "/mervolt.svg"};
  const PerfectHashIndex first = find_perfect_hash_index(keys);
  const PerfectHashIndex second = find_perfect_hash_index(keys);
  EXPECT_EQ(first.pairs.size(), 1U);
  EXPECT_EQ(first.hash_key, second.hash_key);
  EXPECT_EQ(first.slot_of_key, second.slot_of_key);
}

// With zero keys there are no slots, so any lookup comes back empty.
TEST(PerfectHashIndexSearch, NoKeysGiveAnIndexWithoutPairs) {
  const PerfectHashIndex index = find_perfect_hash_index({});
  EXPECT_TRUE(index.pairs.empty());
  EXPECT_FALSE(shell::slot_of("/index.html", index.pairs, 0, index.hash_key).has_value());
}

}  // namespace
}  // namespace mervolt::tools
