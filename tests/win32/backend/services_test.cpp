// The Win32 services that need no window: random source, thread description,
// size rounding, icon pixels, the web view's environment and origin.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "platform/os.hpp"
#include "platform/web_view.hpp"
#include "platform/win32/dpi.hpp"
#include "platform/win32/random_status.hpp"
#include "platform/win32/web_view_environment.hpp"
#include "platform/win32/window_icon.hpp"

namespace mervolt::platform {
namespace {

// The first call must fill all 64 bytes and return 0. The second call passes an empty span, which
// must also return 0, so an empty request counts as a success and not as a failure.
TEST(RandomSource, FillsTheBufferAndAcceptsAnEmptyOne) {
  std::array<std::uint8_t, 64> bytes{};
  ASSERT_EQ(fill_random(bytes), 0);
  // 64 zero bytes from a working source are out of the question.
  EXPECT_TRUE(std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) { return byte != 0; }));
  EXPECT_EQ(fill_random(std::span<std::uint8_t>{}), 0);
}

// One row of the status table: the raw 32-bit status, whether it counts as an error, and the
// signed value expected in the report.
struct StatusCase {
  std::uint32_t status;
  bool error;
  std::int32_t reported;
};

class RandomStatus : public testing::TestWithParam<StatusCase> {};

// The status is cast to a signed 32-bit value before both calls, so 0xFFFFFFFF arrives as -1.
// Traced rows: 0xC000000D is an error and reports 0x4000000D once bit 31 is cleared. 0x80000005
// has only bit 31 set, so it is no error but still reports 5. 0x40000000 passes through unchanged.
TEST_P(RandomStatus, OnlyErrorSeverityFailsAndTheReportDropsTheTopBit) {
  const auto status = static_cast<std::int32_t>(GetParam().status);
  EXPECT_EQ(win32::is_error_status(status), GetParam().error);
  EXPECT_EQ(win32::random_error_code(status), GetParam().reported);
}

INSTANTIATE_TEST_SUITE_P(Severities, RandomStatus,
                         testing::Values(StatusCase{0x00000000u, false, 0},             // success
                                         StatusCase{0x40000000u, false, 0x40000000},    // informational
                                         StatusCase{0x80000005u, false, 0x00000005},    // warning
                                         StatusCase{0xC000000Du, true, 0x4000000D},     // invalid parameter
                                         StatusCase{0xFFFFFFFFu, true, 0x7FFFFFFF}));

// GetThreadDescription is looked up at run time. On a system without it the test is skipped rather
// than failing to load.
TEST(ThreadDescription, IsWhatTheSystemReadsBack) {
  using GetThreadDescriptionFunction = HRESULT WINAPI(HANDLE, PWSTR*);
  // The address goes through a generic function pointer first, so both casts are between function
  // pointer types.
  const auto generic = reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription"));
  if (generic == nullptr) {
    GTEST_SKIP() << "this system keeps no thread descriptions";
  }
  describe_current_thread("main", true);
  PWSTR description = nullptr;
  // The system allocates the description string, and it is released with LocalFree once it has
  // been compared.
  ASSERT_TRUE(SUCCEEDED(reinterpret_cast<GetThreadDescriptionFunction*>(generic)(GetCurrentThread(), &description)));
  EXPECT_EQ(std::wstring{description}, L"main");
  LocalFree(description);
  // current_thread_id must agree with the system's id for the calling thread.
  EXPECT_EQ(current_thread_id(), GetCurrentThreadId());
}

// A logical length, the scale it is multiplied by, and the whole physical pixel count expected.
struct PhysicalCase {
  double logical;
  double scale;
  std::uint32_t physical;
};

class ToPhysical : public testing::TestWithParam<PhysicalCase> {};

// Traced rows: 1.0 x 2.5 = 2.5 rounds up to 3, and 0.5 rounds up to 1, while 0.49 falls to 0.
// Negative values and NaN give 0. Both 5e9 and infinity clamp to 4294967295, the largest uint32.
TEST_P(ToPhysical, RoundsHalvesAwayFromZeroAndSaturates) {
  EXPECT_EQ(win32::to_physical(GetParam().logical, GetParam().scale), GetParam().physical);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ToPhysical,
    testing::Values(PhysicalCase{800.0, 1.0, 800}, PhysicalCase{600.0, 1.0, 600},
                    PhysicalCase{800.0, 1.5, 1200}, PhysicalCase{600.0, 1.5, 900},
                    PhysicalCase{800.0, 1.25, 1000}, PhysicalCase{1.0, 2.5, 3},   // 2.5 goes up
                    PhysicalCase{0.5, 1.0, 1}, PhysicalCase{0.49, 1.0, 0},
                    PhysicalCase{-10.0, 1.0, 0}, PhysicalCase{5e9, 1.0, 4294967295u},
                    PhysicalCase{4294967295.0, 1.0, 4294967295u},
                    PhysicalCase{std::numeric_limits<double>::quiet_NaN(), 1.0, 0},
                    PhysicalCase{std::numeric_limits<double>::infinity(), 1.0, 4294967295u}));

// Four RGBA pixels, row by row: 16 bytes for a 2 by 2 icon.
Icon two_by_two() {
  // Red opaque, green half, blue transparent, white opaque.
  return Icon{{255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 255, 255, 255, 255}, 2, 2};
}

// Only the first and third byte of each pixel swap. The red pixel 255,0,0,255 becomes 0,0,255,255,
// the blue one turns the other way, green and white read the same, and alpha stays last.
TEST(WindowIcon, ColoursGoToBgraInPlace) {
  const std::vector<std::uint8_t> expected{0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 0, 255, 255, 255, 255};
  EXPECT_EQ(win32::bgra_pixels(two_by_two()), expected);
}

TEST(WindowIcon, MaskMarksTransparentPixelsInWordAlignedRows) {
  // Row 0: nothing transparent; row 1: the first pixel; each row 2 bytes.
  EXPECT_EQ(win32::and_mask(two_by_two()), (std::vector<std::uint8_t>{0x00, 0x00, 0x80, 0x00}));
  // All 17 pixels have alpha 0, so every bit is set. The first two bytes hold 8 pixels each, the
  // 17th pixel is the top bit 0x80 of the third byte, and the fourth byte only pads the row to an
  // even length.
  Icon wide{std::vector<std::uint8_t>(17 * 1 * 4, 0), 17, 1};  // 17 pixels need 4 bytes
  EXPECT_EQ(win32::and_mask(wide), (std::vector<std::uint8_t>{0xFF, 0xFF, 0x80, 0x00}));
}

// 15 bytes cannot hold 2 x 2 x 4 = 16, and a 0 by 0 icon has no pixels, so both give a null
// handle. The well-formed 2 by 2 icon gives a real one.
TEST(WindowIcon, PixelsThatDoNotMatchTheSizeMakeNoIcon) {
  EXPECT_NE(win32::create_icon(two_by_two()), nullptr);
  EXPECT_EQ(win32::create_icon(Icon{std::vector<std::uint8_t>(15, 255), 2, 2}), nullptr);
  EXPECT_EQ(win32::create_icon(Icon{{}, 0, 0}), nullptr);
}

// The profile folder is the local application data folder, a backslash, and the profile name
// exactly as passed, with no folder between them.
TEST(WebViewEnvironment, ProfileFolderLiesDirectlyUnderLocalAppData) {
  const auto base = win32::local_app_data_folder();
  ASSERT_TRUE(base.has_value());
  const auto environment = win32::web_view_environment("com.Velquor.prod", std::nullopt);
  ASSERT_TRUE(environment.profile_folder.has_value());
  EXPECT_EQ(*environment.profile_folder, *base + L"\\com.Velquor.prod");
}

// With no configured arguments, the 62-character default flag string is used. A configured string
// replaces the default whole rather than being appended to it.
TEST(WebViewEnvironment, BrowserArgumentsDefaultUnlessConfigured) {
  const auto plain = win32::web_view_environment("p", std::nullopt);
  EXPECT_EQ(plain.browser_arguments, L"--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection");
  EXPECT_EQ(plain.browser_arguments.size(), 62u);
  const auto configured = win32::web_view_environment("p", std::string{"--lang=zh-TW"});
  EXPECT_EQ(configured.browser_arguments, L"--lang=zh-TW");
}

// The language must be non-empty, shorter than 32 characters and free of embedded nulls, so it
// fits a 32-character buffer with its terminator.
TEST(WebViewEnvironment, LanguageIsALocaleNameThatFitsItsBuffer) {
  const std::wstring language = win32::user_ui_language();
  ASSERT_FALSE(language.empty());
  EXPECT_LT(language.size(), 32u);
  EXPECT_EQ(language.find(L'\0'), std::wstring::npos);
}

// The scheme becomes a label in front of the given host, and the boolean picks http over https.
TEST(CustomSchemeOrigin, IsTheSchemeDressedAsAWebOrigin) {
  EXPECT_EQ(custom_scheme_origin("mervolt", "localhost", false), "https://mervolt.localhost");
  EXPECT_EQ(custom_scheme_origin("mervolt", "localhost", true), "http://mervolt.localhost");
}

}  // namespace
}  // namespace mervolt::platform
