/*
 * Table tests for parse_version. Valid texts must yield the expected SemVer, built from major,
 * minor, patch, pre-release identifiers and build identifiers. Invalid texts must fail with kind
 * "SemVer" and an exact reason, which often includes a zero-based byte position. Each case is
 * named after its text through NameFrom, so odd characters are spelled out in the test name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.hpp"
#include "shell/text_formats/semver.hpp"

namespace {

using mervolt::shell::parse_version;
using mervolt::shell::SemVer;

struct GoodVersion {
  std::string text;
  // Braced as {major, minor, patch, pre-release identifiers, build identifiers}.
  SemVer expected;
};

void PrintTo(const GoodVersion& c, std::ostream* os) { *os << c.text; }

class ValidVersions : public ::testing::TestWithParam<GoodVersion> {};

TEST_P(ValidVersions, ParseIntoTheirParts) {
  const auto parsed = parse_version(GetParam().text);
  // GoogleTest evaluates the streamed message only on failure, so error() is called only when
  // parsing failed.
  ASSERT_TRUE(parsed.ok()) << parsed.error().debug_text();
  EXPECT_EQ(parsed.value(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ValidVersions,
    ::testing::Values(
        GoodVersion{"1.2.0", {1, 2, 0, {}, {}}}, GoodVersion{"0.0.0", {0, 0, 0, {}, {}}},
        GoodVersion{"18446744073709551615.0.1", {18446744073709551615ULL, 0, 1, {}, {}}},
        GoodVersion{"1.0.0-alpha.1", {1, 0, 0, {"alpha", "1"}, {}}},
        GoodVersion{"1.0.0-0.3.7", {1, 0, 0, {"0", "3", "7"}, {}}},
        // A leading zero is allowed in an identifier that is not all digits.
        GoodVersion{"1.0.0-0a.x-y-z.--", {1, 0, 0, {"0a", "x-y-z", "--"}, {}}},
        // Build metadata allows leading zeros.
        GoodVersion{"1.0.0+001.exp-sha.5114f85", {1, 0, 0, {}, {"001", "exp-sha", "5114f85"}}},
        GoodVersion{"1.0.0-rc.1+build.1", {1, 0, 0, {"rc", "1"}, {"build", "1"}}}),
    mervolt::test_support::NameFrom<&GoodVersion::text>{});

struct BadVersion {
  std::string text;
  std::string details;
};

void PrintTo(const BadVersion& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class InvalidVersions : public ::testing::TestWithParam<BadVersion> {};

TEST_P(InvalidVersions, AreRefusedWithTheirReason) {
  const auto parsed = parse_version(GetParam().text);
  ASSERT_FALSE(parsed.ok());
  // Every refusal carries kind "SemVer", whatever its reason.
  EXPECT_EQ(parsed.error().kind, "SemVer");
  EXPECT_EQ(parsed.error().details, GetParam().details);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InvalidVersions,
    ::testing::Values(
        BadVersion{"", "empty version text"},
        BadVersion{"1", "unexpected end of input, expected '.' after the major version number"},
        BadVersion{"1.2", "unexpected end of input, expected '.' after the minor version number"},
        BadVersion{"1.2.", "unexpected end of input, expected patch version number"},
        BadVersion{"1.2.3.4", "unexpected character '.' at position 5, expected '-', '+' or the end of the version"},
        BadVersion{"v1.2.3", "unexpected character 'v' at position 0, expected major version number"},
        BadVersion{" 1.2.3", "unexpected character ' ' at position 0, expected major version number"},
        BadVersion{"1.2.3 ", "unexpected character ' ' at position 5, expected '-', '+' or the end of the version"},
        BadVersion{"01.2.3", "leading zero in major version number"},
        BadVersion{"1.00.3", "leading zero in minor version number"},
        BadVersion{"18446744073709551616.0.0", "major version number does not fit in 64 bits"},
        BadVersion{"1.2.3-", "empty identifier in pre-release at the end"},
        BadVersion{"1.2.3-a..b", "empty identifier in pre-release before '.'"},
        BadVersion{"1.2.3-01", "leading zero in numeric pre-release identifier 01"},
        BadVersion{"1.2.3+", "empty identifier in build metadata at the end"},
        BadVersion{"1.2.3+a+b", "unexpected character '+' at position 7, expected the end of the version"},
        BadVersion{"1.2.3-a-b_", "unexpected character '_' at position 9, expected '+' or the end of the version"},
        BadVersion{"1.2.3-\xC3\xA9", "empty identifier in pre-release before byte 195"}),
    mervolt::test_support::NameFrom<&BadVersion::text>{});

}  // namespace
