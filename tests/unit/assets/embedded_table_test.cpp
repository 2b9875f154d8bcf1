// The table compiled into the program, checked against the built page folder.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "embedded_assets.hpp"
#include "shell/assets/page_files.hpp"

namespace mervolt::shell {
namespace {

// The store is made once, on the first call, and every test here shares it.
const AssetStore& embedded() {
  static const auto store = app::make_embedded_asset_store();
  return *store;
}

// The key's leading '/' joins it to MERVOLT_DIST_DIR. If the file cannot be opened, the stream
// reads as empty.
std::vector<std::uint8_t> dist_file(const std::string& key) {
  std::ifstream in(std::string(MERVOLT_DIST_DIR) + key, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct PageFile {
  const char* key;
  const char* content_type;
};

const PageFile page_files[] = {
    {"/index.html", "text/html"},
    {"/assets/index-dzghX_2t.js", "text/javascript"},
    {"/assets/index-Dyit8re2.css", "text/css"},
    {"/vite.svg", "image/svg+xml"},
    {"/mervolt.svg", "image/svg+xml"},
};

class EmbeddedPageFile : public ::testing::TestWithParam<PageFile> {};

TEST_P(EmbeddedPageFile, IsServedAsTheBuiltFileWithItsType) {
  const std::string key = GetParam().key;
  const ShellOrigin origin{"mervolt", "localhost", "mervolt://localhost"};
  const auto response = serve_page_file({"mervolt://localhost" + key, "GET", {}, {}}, embedded(), origin);
  ASSERT_TRUE(response.ok());
  EXPECT_EQ(response->content_type, GetParam().content_type);
  EXPECT_EQ(response->body, dist_file(key));
  // If the built file could not be read, both sides would be empty and the comparison above would
  // still pass, so the body must also be non-empty.
  EXPECT_FALSE(response->body.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, EmbeddedPageFile, ::testing::ValuesIn(page_files),
                         test_support::NameFrom<&PageFile::key>{});

TEST(EmbeddedTable, HoldsExactlyTheFivePageFilesUnderOnePair) {
  std::set<std::string> keys;
  for (const auto& asset : embedded().list_assets()) keys.emplace(asset.key);
  std::set<std::string> expected;
  for (const PageFile& file : page_files) expected.emplace(file.key);
  EXPECT_EQ(keys, expected);
  // One displacement pair is enough for these five keys; the index search test expects the same.
  EXPECT_EQ(embedded().table().pairs.size(), 1U);
}

TEST(EmbeddedTable, GlobalCspHashIsTheScriptModulesSha256) {
  const std::vector<std::uint8_t> script = dist_file("/assets/index-dzghX_2t.js");
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int digest_size = 0;
  // EVP_Digest returns 1 on success and writes the 32 bytes of a SHA-256 digest.
  ASSERT_EQ(EVP_Digest(script.data(), script.size(), digest.data(), &digest_size, EVP_sha256(), nullptr), 1);
  std::array<unsigned char, 64> base64{};
  // Base64 of 32 bytes is 44 characters, so 64 bytes leave room for them and the NUL that
  // EVP_EncodeBlock adds.
  const int length = EVP_EncodeBlock(base64.data(), digest.data(), static_cast<int>(digest_size));
  const std::string expected =
      "'sha256-" + std::string(reinterpret_cast<const char*>(base64.data()), static_cast<std::size_t>(length)) + "'";

  const auto hashes = embedded().csp_hashes_for("/index.html");
  ASSERT_EQ(hashes.size(), 1U);
  EXPECT_EQ(hashes[0].kind, CspHashKind::script);
  EXPECT_EQ(hashes[0].text, expected);
  EXPECT_EQ(hashes[0].text.size(), 53U);
}

}  // namespace
}  // namespace mervolt::shell
