// SipHash with 128-bit output. The round counts are parameters so that the
// round code can be checked against the published 2-4 vectors while the asset
// index uses 1-3.
#pragma once

#include <cstdint>
#include <span>

namespace mervolt::shell {

struct SipHashKey {
  std::uint64_t k0 = 0;
  std::uint64_t k1 = 0;
};

// The two 64-bit output words; h1 is the first eight bytes of the output.
struct SipHash128 {
  std::uint64_t h1 = 0;
  std::uint64_t h2 = 0;
};

struct SipRounds {
  int compression = 1;
  int finalisation = 3;
};

[[nodiscard]] SipHash128 siphash128(std::span<const std::uint8_t> message, SipHashKey key,
                                    SipRounds rounds);

[[nodiscard]] inline SipHash128 siphash13_128(std::span<const std::uint8_t> message,
                                              SipHashKey key) {
  return siphash128(message, key, SipRounds{1, 3});
}

}  // namespace mervolt::shell
