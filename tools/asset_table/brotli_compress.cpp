/*
 * Compresses a byte span into one Brotli stream with the one-shot encoder, at the quality and
 * window bits fixed in the header. The output buffer is sized for the worst case and then trimmed
 * to the written length.
 */
#include "brotli_compress.hpp"

#include <brotli/encode.h>

namespace mervolt::tools {

shell::Result<std::vector<std::uint8_t>> compress_brotli(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> stream(BrotliEncoderMaxCompressedSize(bytes.size()));
  std::size_t stream_size = stream.size();
  const BROTLI_BOOL done =
      BrotliEncoderCompress(brotli_quality, brotli_window_bits, BROTLI_MODE_GENERIC, bytes.size(),
                            bytes.data(), &stream_size, stream.data());
  // On failure the stream is discarded and an error with empty details is returned.
  if (done != BROTLI_TRUE) return shell::Error{"BrotliCompression", ""};
  stream.resize(stream_size);
  return stream;
}

}  // namespace mervolt::tools
