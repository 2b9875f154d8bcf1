// serve_page_file for each page file against a bare streaming decode of the
// same stored stream through the same two 4096-byte buffers.
#include <benchmark/benchmark.h>
#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <memory>
#include <ostream>
#include <span>
#include <streambuf>
#include <string>
#include <vector>

#include "embedded_assets.hpp"
#include "shell/assets/page_files.hpp"

namespace {

using mervolt::shell::AssetStore;

// The store is built once, on the first call, and kept for the program's life; the registration
// below and every benchmark body share it, so the spans of stored bytes taken from it stay valid.
const AssetStore& store() {
  static const auto embedded = mervolt::app::make_embedded_asset_store();
  return *embedded;
}

const mervolt::shell::ShellOrigin origin{"mervolt", "localhost", "mervolt://localhost"};

class DiscardingBuffer : public std::streambuf {
 protected:
  // Returning not_eof(c) accepts each character and drops it, so the diagnostics stream never goes
  // into a failed state, and writing to it costs only the formatting.
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

// The decode that get_asset does, with nothing around it.
std::vector<std::uint8_t> bare_decode(std::span<const std::uint8_t> stream) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  std::vector<std::uint8_t> decoded;
  // Reserving the stored size avoids the first few regrowths of the vector; output larger than
  // that still grows as usual.
  decoded.reserve(stream.size());
  std::array<std::uint8_t, 4096> input;
  std::array<std::uint8_t, 4096> output;
  std::size_t consumed = 0;
  std::size_t available_in = 0;
  const std::uint8_t* next_in = input.data();
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT;
  while (result != BROTLI_DECODER_RESULT_SUCCESS && result != BROTLI_DECODER_RESULT_ERROR) {
    // The input buffer is refilled only once the decoder has taken all of it, in pieces of at most
    // 4096 bytes; a 10000-byte stream goes in as 4096, 4096 and 1808.
    if (available_in == 0 && consumed < stream.size()) {
      const std::size_t piece = std::min(input.size(), stream.size() - consumed);
      std::copy_n(stream.data() + consumed, piece, input.data());
      consumed += piece;
      available_in = piece;
      next_in = input.data();
    } else if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT && available_in == 0) {
      break;
    }
    std::size_t available_out = output.size();
    std::uint8_t* next_out = output.data();
    // Each call starts with an empty 4096-byte output; when the decoder needs more output, the
    // loop comes back here without refilling, because input is still left.
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out,
                                           nullptr);
    // The decoder moved next_out past the bytes it wrote, so the range from output.data() to
    // next_out is exactly this call's output.
    decoded.insert(decoded.end(), output.data(), next_out);
  }
  BrotliDecoderDestroyInstance(state);
  return decoded;
}

void serve(benchmark::State& state, std::string key) {
  DiscardingBuffer discard;
  std::ostream diagnostics(&discard);
  // The URL is the origin followed by the asset's key, with method GET and the remaining fields
  // empty; the request is built once, outside the timed loop.
  const mervolt::shell::PageFileRequest request{"mervolt://localhost" + key, "GET", {}, {}};
  for (auto _ : state) {
    auto response = mervolt::shell::serve_page_file(request, store(), origin, diagnostics);
    benchmark::DoNotOptimize(response);
  }
}

void bare(benchmark::State& state, std::span<const std::uint8_t> stream) {
  for (auto _ : state) {
    auto decoded = bare_decode(stream);
    benchmark::DoNotOptimize(decoded);
  }
}

// One pair of benchmarks per stored file.
const bool registered = [] {
  // This runs during static initialisation, before the main that BENCHMARK_MAIN defines, so the
  // benchmarks are already registered when the library's main lists and runs them.
  for (const auto& asset : store().list_assets()) {
    const std::string key(asset.key);
    benchmark::RegisterBenchmark(("serve_page_file" + key).c_str(), serve, key);
    // The span points into the store's static data, which outlives every run.
    benchmark::RegisterBenchmark(("bare_decode" + key).c_str(), bare, asset.stored);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
