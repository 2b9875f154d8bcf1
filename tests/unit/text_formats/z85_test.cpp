/*
 * Tests encode_z85. Known byte groups must give their fixed texts. Random 16-byte keys must encode
 * to twenty characters drawn only from the 85-character alphabet. Inputs whose length is not a
 * multiple of four must throw FatalStop instead of being padded.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string_view>
#include <vector>

#include "case_name.hpp"
#include "shell/core/fatal_stop.hpp"
#include "shell/text_formats/z85.hpp"

namespace {

using mervolt::shell::encode_z85;

// The 85 characters of the Z85 alphabet, in digit order.
constexpr std::string_view alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

struct Vector {
  std::vector<std::uint8_t> bytes;
  std::string_view text;
};

class Z85Vectors : public ::testing::TestWithParam<Vector> {};

TEST_P(Z85Vectors, EncodesToTheKnownText) {
  EXPECT_EQ(encode_z85(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Known, Z85Vectors,
    ::testing::Values(
        // The reference vector of the Z85 definition.
        Vector{{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B}, "HelloWorld"},
        Vector{{}, ""},
        Vector{{0x00, 0x00, 0x00, 0x00}, "00000"},
        // The largest group needs every digit place: 85^5 > 2^32 - 1.
        Vector{{0xFF, 0xFF, 0xFF, 0xFF}, "%nSc0"}),
    mervolt::test_support::NameFrom<&Vector::text>{});

TEST(Z85, RandomKeysAreTwentyCharactersOfTheAlphabet) {
  // A fixed seed makes all 200 rounds the same on every run.
  std::mt19937 generator(20240601);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 200; ++round) {
    std::array<std::uint8_t, 16> input{};
    for (auto& b : input) {
      b = static_cast<std::uint8_t>(byte(generator));
    }
    const std::string text = encode_z85(input);
    // Each four bytes become five characters, so 16 bytes give 20.
    ASSERT_EQ(text.size(), 20U);
    EXPECT_EQ(text.find_first_not_of(alphabet), std::string::npos) << text;
  }
}

class Z85BadLength : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Z85BadLength, IsRefusedWithAFatalStop) {
  // Only the length matters, so the filler byte is arbitrary.
  const std::vector<std::uint8_t> input(GetParam(), 0x41);
  EXPECT_THROW((void)encode_z85(input), mervolt::shell::FatalStop);
}

// The lengths sit one either side of 4 and 16, plus 1 and 3, so every remainder from 1 to 3 is
// covered.
INSTANTIATE_TEST_SUITE_P(NotMultiplesOfFour, Z85BadLength, ::testing::Values(1, 3, 5, 15, 17),
                         mervolt::test_support::NameFromValue{});

}  // namespace
