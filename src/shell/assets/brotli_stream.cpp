/*
 * Decodes one stored Brotli stream by feeding it to the decoder in fixed-size pieces and
 * collecting each round's output into one buffer.
 */
#include "shell/assets/brotli_stream.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <memory>

namespace mervolt::shell {
namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};
using DecoderPtr = std::unique_ptr<BrotliDecoderState, DecoderDeleter>;

}  // namespace

std::optional<std::vector<std::uint8_t>> decode_brotli_stream(std::span<const std::uint8_t> stream) {
  // Default allocators; the deleter destroys the instance on every return path.
  const DecoderPtr decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;

  std::vector<std::uint8_t> decoded;
  decoded.reserve(stream.size());
  // Left uninitialised: only bytes written by the copy or the decoder are read.
  std::array<std::uint8_t, brotli_buffer_size> input;
  std::array<std::uint8_t, brotli_buffer_size> output;

  std::size_t consumed = 0;   // stored bytes already copied into `input`
  std::size_t available_in = 0;
  const std::uint8_t* next_in = input.data();
  for (;;) {
    // Refills only once the decoder has taken all previous input: a 10000-byte stream goes in as
    // 4096, 4096 and 1808 bytes.
    if (available_in == 0 && consumed < stream.size()) {
      const std::size_t piece = std::min(input.size(), stream.size() - consumed);
      std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(consumed), piece, input.begin());
      consumed += piece;
      available_in = piece;
      next_in = input.data();
    }
    std::size_t available_out = output.size();
    std::uint8_t* next_out = output.data();
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // Output is kept before the result is checked, so the last round of a successful stream is
    // included.
    decoded.insert(decoded.end(), output.data(), next_out);

    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        return decoded;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        continue;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        // All stored bytes are in and the decoder still wants more, so the stream is cut short.
        if (consumed == stream.size()) return std::nullopt;  // truncated
        continue;
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
    // Any result outside the four known ones counts as failure.
    return std::nullopt;
  }
}

}  // namespace mervolt::shell
