/*
 * Computes SipHash with 128-bit output over a byte span, with the caller choosing the compression
 * and finalisation round counts. SipState holds the four state words, and the message goes through
 * compress as little-endian 64-bit words. Two finalisation passes then each fold the state into
 * one output word.
 */
#include "shell/assets/siphash.hpp"

#include <bit>
#include <cstddef>

namespace mervolt::shell {
namespace {

struct SipState {
  std::uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }

  void rounds(int count) {
    for (int i = 0; i < count; ++i) round();
  }

  void compress(std::uint64_t word, int count) {
    v3 ^= word;
    rounds(count);
    v0 ^= word;
  }

  [[nodiscard]] std::uint64_t folded() const { return v0 ^ v1 ^ v2 ^ v3; }
};

// Assembles up to eight bytes least significant first, whatever the host byte order; fewer bytes
// leave the high bytes zero.
std::uint64_t read_le64(std::span<const std::uint8_t> bytes) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    word |= std::uint64_t{bytes[i]} << (8 * i);
  }
  return word;
}

}  // namespace

SipHash128 siphash128(std::span<const std::uint8_t> message, SipHashKey key, SipRounds rounds) {
  SipState state{key.k0 ^ 0x736f6d6570736575ULL, key.k1 ^ 0x646f72616e646f6dULL,
                 key.k0 ^ 0x6c7967656e657261ULL, key.k1 ^ 0x7465646279746573ULL};
  state.v1 ^= 0xee;  // the 128-bit variant's domain separation

  // An 11-byte message gives one full word at offset 0. Its last 3 bytes go into the final word
  // below, topped by 11 << 56. An empty message gives a final word of zero.
  const std::size_t whole = message.size() - message.size() % 8;
  for (std::size_t offset = 0; offset < whole; offset += 8) {
    state.compress(read_le64(message.subspan(offset, 8)), rounds.compression);
  }
  const std::uint64_t last = read_le64(message.subspan(whole)) |
                             (static_cast<std::uint64_t>(message.size() & 0xff) << 56);
  state.compress(last, rounds.compression);

  state.v2 ^= 0xee;
  state.rounds(rounds.finalisation);
  const std::uint64_t h1 = state.folded();
  // The second output word needs its own flag and further rounds over the same state after h1 is
  // taken.
  state.v1 ^= 0xdd;
  state.rounds(rounds.finalisation);
  return SipHash128{h1, state.folded()};
}

}  // namespace mervolt::shell
