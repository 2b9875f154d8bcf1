/*
 * Helpers declared in test_tables.hpp. fixture_file reads the input files from
 * MERVOLT_FIXTURE_DIST, and fixture_store builds the embedded store once. brotli_compress makes
 * streams for patched entries, and PatchedStore copies the fixture table with one entry's data
 * replaced.
 */
#include "test_tables.hpp"

#include <brotli/encode.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "embedded_assets.hpp"

namespace mervolt::shell::testing {

std::vector<std::uint8_t> fixture_file(std::string_view relative_path) {
  std::ifstream in(std::string(MERVOLT_FIXTURE_DIST) + "/" + std::string(relative_path), std::ios::binary);
  if (!in) throw std::runtime_error("fixture file missing: " + std::string(relative_path));
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const AssetStore& fixture_store() {
  // Built on the first call and kept for the process, so every test shares one store.
  static const std::shared_ptr<const AssetStore> store = app::make_embedded_asset_store();
  return *store;
}

std::vector<std::uint8_t> brotli_compress(std::span<const std::uint8_t> bytes) {
  // Sized to the encoder's worst case for this input, so one-shot compression cannot run out of
  // room.
  std::vector<std::uint8_t> stream(BrotliEncoderMaxCompressedSize(bytes.size()));
  std::size_t size = stream.size();
  if (BrotliEncoderCompress(11, 22, BROTLI_MODE_GENERIC, bytes.size(), bytes.data(), &size,
                            stream.data()) != BROTLI_TRUE) {
    throw std::runtime_error("brotli compression failed");
  }
  // size now holds the bytes actually written.
  stream.resize(size);
  return stream;
}

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

std::string text_of(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

PatchedStore::PatchedStore(std::string_view key, std::vector<std::uint8_t> stream)
    : stream_(std::move(stream)) {
  const AssetTable& table = fixture_store().table();
  // The entries are copied, so the shared fixture table stays as generated.
  entries_.assign(table.entries.begin(), table.entries.end());
  bool patched = false;
  // Every entry whose key matches is patched, not just the first.
  for (AssetEntry& entry : entries_) {
    if (entry.key != key) continue;
    entry.data = stream_;
    patched = true;
  }
  // A key that matches nothing throws, so a mistyped key cannot leave the test running on the
  // unpatched store.
  if (!patched) throw std::runtime_error("no fixture entry " + std::string(key));
  // store_ is declared after stream_ and entries_, so it is destroyed before the data it was built
  // from. The CSP hash inputs are left empty.
  store_ = std::make_unique<AssetStore>(AssetTable{table.pairs, entries_, table.hash_key},
                                        std::span<const CspHash>{}, CspHashTable{});
}

}  // namespace mervolt::shell::testing
