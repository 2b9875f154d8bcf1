// Stores for the tests: the fixture table as generated, and copies of it with
// one entry's stream replaced.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "case_name.hpp"
#include "shell/assets/asset_store.hpp"
#include "shell/core/shell_origin.hpp"

namespace mervolt::shell::testing {

// The fixture folder's files, as the generator saw them.
[[nodiscard]] std::vector<std::uint8_t> fixture_file(std::string_view relative_path);

[[nodiscard]] const AssetStore& fixture_store();

[[nodiscard]] std::vector<std::uint8_t> brotli_compress(std::span<const std::uint8_t> bytes);
[[nodiscard]] std::vector<std::uint8_t> bytes_of(std::string_view text);
[[nodiscard]] std::string text_of(std::span<const std::uint8_t> bytes);

// The fixture table with the stream of `key` replaced by `stream`. Keys,
// pairs and hash key stay, so every lookup lands where it did.
class PatchedStore {
 public:
  PatchedStore(std::string_view key, std::vector<std::uint8_t> stream);
  [[nodiscard]] const AssetStore& store() const { return *store_; }

 private:
  std::vector<std::uint8_t> stream_;
  std::vector<AssetEntry> entries_;
  std::unique_ptr<AssetStore> store_;
};

using test_support::CaseName;

inline const ShellOrigin linux_origin{"mervolt", "localhost", "mervolt://localhost"};
inline const ShellOrigin windows_origin{"mervolt", "localhost", "https://mervolt.localhost"};

}  // namespace mervolt::shell::testing
