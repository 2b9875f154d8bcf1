// mervolt_asset_table_gen DIST_DIR OUTPUT_DIR
// Compresses every file of the built page folder into the embedded asset
// table and writes embedded_assets.hpp and embedded_assets.cpp.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "brotli_compress.hpp"
#include "csp_digest.hpp"
#include "dist_files.hpp"
#include "index_search.hpp"
#include "table_source.hpp"

namespace {

using mervolt::shell::Error;
using mervolt::shell::Result;
namespace tools = mervolt::tools;

// The script module is the page's one script under assets/.
const tools::DistFile* find_script_module(const std::vector<tools::DistFile>& files) {
  // Returns the first matching file in the order read_dist_files gave, so with several scripts
  // under /assets/ only the earliest counts; returns null when none match.
  for (const tools::DistFile& file : files) {
    if (file.key.starts_with("/assets/") && file.key.ends_with(".js")) return &file;
  }
  return nullptr;
}

// Keys are collected in the same order as files, so slot_of_key[i] refers to files[i]; for
// example, if slot_of_key is {1, 0}, files[0] is stored in slot 1 and files[1] in slot 0.
Result<tools::TableContent> build_table(const std::vector<tools::DistFile>& files) {
  std::vector<std::string> keys;
  for (const tools::DistFile& file : files) keys.push_back(file.key);
  const tools::PerfectHashIndex index = tools::find_perfect_hash_index(keys);

  tools::TableContent content;
  content.pairs = index.pairs;
  content.hash_key = index.hash_key;
  // Sized up front so each asset can be placed straight into its slot, whatever order the files
  // arrive in.
  content.assets_in_slot_order.resize(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    auto stream = tools::compress_brotli(files[i].bytes);
    // One failed compression abandons the whole table; nothing partial is returned.
    if (!stream) return stream.error();
    content.assets_in_slot_order[index.slot_of_key[i]] = {files[i].key, std::move(stream.value())};
  }
  // Without a script module, script_hash_source stays empty.
  if (const tools::DistFile* script = find_script_module(files)) {
    auto source = tools::sha256_hash_source(script->bytes);
    if (!source) return source.error();
    content.script_hash_source = std::move(source.value());
  }
  return content;
}

// Leaves an unchanged file alone so that its dependants are not rebuilt.
Result<void> write_if_changed(const std::filesystem::path& file, const std::string& text) {
  {
    // The inner scope closes the reader before the truncating writer opens the same path.
    std::ifstream existing(file, std::ios::binary);
    if (existing) {
      const std::string old((std::istreambuf_iterator<char>(existing)), std::istreambuf_iterator<char>());
      // Identical text returns success without reopening the file for writing, so its modification
      // time does not change.
      if (old == text) return {};
    }
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  // Checked after close so that a failure while flushing is also reported.
  if (!out) return Error{"OutputUnwritable", file.string()};
  return {};
}

Result<void> run(const std::filesystem::path& dist, const std::filesystem::path& output) {
  auto files = tools::read_dist_files(dist);
  if (!files) return files.error();
  auto content = build_table(files.value());
  if (!content) return content.error();

  std::error_code failure;
  // The error_code overload reports failure instead of throwing; an existing directory is not a
  // failure.
  std::filesystem::create_directories(output, failure);
  if (failure) return Error{"OutputUnwritable", output.string() + ": " + failure.message()};
  // The header is written first; if it fails, the source file is left untouched.
  if (auto written = write_if_changed(output / tools::table_header_name, tools::table_header_text());
      !written) {
    return written;
  }
  return write_if_changed(output / "embedded_assets.cpp", tools::table_source_text(content.value()));
}

}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 means wrong usage, 1 means a failed run, and 0 means success.
  if (argc != 3) {
    std::cerr << "usage: mervolt_asset_table_gen DIST_DIR OUTPUT_DIR\n";
    return 2;
  }
  const auto done = run(argv[1], argv[2]);
  if (!done) {
    std::cerr << "mervolt_asset_table_gen: " << done.error().debug_text() << "\n";
    return 1;
  }
  return 0;
}
