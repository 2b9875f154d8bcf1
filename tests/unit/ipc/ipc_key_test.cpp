/*
 * Checks the IPC key against a replaceable random source. A fixed source must give a known key, a
 * failing source must give an error built from the system's text for its code, and the system
 * source must give 20-character keys that differ between draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "platform/os.hpp"
#include "shell/ipc/ipc_key.hpp"

namespace {

using mervolt::shell::draw_ipc_key;
using mervolt::shell::set_random_source_for_testing;

class IpcKey : public ::testing::Test {
 protected:
  // Resetting the source after each test means a source set in one test never reaches the next,
  // above all the one that draws from the system source.
  void TearDown() override { set_random_source_for_testing({}); }
};

TEST_F(IpcKey, EncodesSixteenBytesFromTheSource) {
  set_random_source_for_testing([](std::span<std::uint8_t> buffer) {
    // The key is drawn from exactly 16 bytes; the expected key below is 20 characters, the same
    // length the system-source test checks.
    EXPECT_EQ(buffer.size(), 16U);
    // The reference vector twice.
    constexpr std::uint8_t half[] = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
    std::copy(std::begin(half), std::end(half), buffer.begin());
    std::copy(std::begin(half), std::end(half), buffer.begin() + 8);
    return std::int32_t{0};
  });
  const auto key = draw_ipc_key();
  ASSERT_TRUE(key.ok());
  EXPECT_EQ(key.value(), "HelloWorldHelloWorld");
}

TEST_F(IpcKey, FailingSourceGivesTheSystemsText) {
  set_random_source_for_testing([](std::span<std::uint8_t>) { return std::int32_t{ENOSYS}; });
  const auto key = draw_ipc_key();
  ASSERT_FALSE(key.ok());
  EXPECT_EQ(key.error().kind, "RandomSource");
  // The details join the platform's text for the error code with the code number in parentheses.
  EXPECT_EQ(key.error().details, mervolt::platform::random_error_text(ENOSYS) + " (os error " +
                                     std::to_string(ENOSYS) + ")");
}

TEST_F(IpcKey, SystemSourceGivesDifferentKeysEachDraw) {
  const auto first = draw_ipc_key();
  const auto second = draw_ipc_key();
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(first->size(), 20U);
  EXPECT_NE(first.value(), second.value());
}

}  // namespace
