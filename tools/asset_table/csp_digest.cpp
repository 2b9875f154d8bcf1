/*
 * Builds a CSP hash source from bytes. It takes a SHA-256 digest with OpenSSL's one-shot
 * EVP_Digest, encodes it in Base64 with EVP_EncodeBlock, and wraps the result as 'sha256-…'.
 */
#include "csp_digest.hpp"

#include <openssl/evp.h>

#include <array>

namespace mervolt::tools {

shell::Result<std::string> sha256_hash_source(std::span<const std::uint8_t> bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int digest_size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &digest_size, EVP_sha256(), nullptr) != 1) {
    return shell::Error{"Sha256", "digest failed"};
  }
  // Base64 of n bytes takes 4 * ceil(n / 3) characters plus the terminator.
  std::array<unsigned char, 4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1> encoded{};
  // A 32-byte SHA-256 digest encodes to 4 x 11 = 44 characters, ending in one '=' pad. The
  // returned length excludes the terminator.
  const int encoded_size = EVP_EncodeBlock(encoded.data(), digest.data(), static_cast<int>(digest_size));
  return "'sha256-" +
         std::string(reinterpret_cast<const char*>(encoded.data()), static_cast<std::size_t>(encoded_size)) +
         "'";
}

}  // namespace mervolt::tools
