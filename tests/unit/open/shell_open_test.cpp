/*
 * Checks that shell_open matches the target against the scope's open pattern before it starts any
 * program. A refused target gives an error whose details end with the pattern source. On POSIX, a
 * table of cases also checks that an accepted target reaches the program, that an empty scope
 * accepts anything, and that a program which cannot start is reported as a failure.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/open/shell_open.hpp"

namespace {

using mervolt::shell::compile_pattern;
using mervolt::shell::shell_open;
using mervolt::shell::ShellScope;

constexpr const char* link_pattern = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

ShellScope scope_with_pattern() {
  ShellScope scope;
  // value() is used directly because the pattern is a fixed literal that compiles.
  scope.open_pattern = compile_pattern(link_pattern).value();
  return scope;
}

TEST(ShellOpen, RefusedTextNamesThePatternAndOpensNothing) {
  // "true" would succeed if it were started: the error shows nothing ran.
  const auto opened = shell_open(scope_with_pattern(), "file:///etc/passwd", "true");
  ASSERT_FALSE(opened.ok());
  // The details are a fixed sentence followed directly by the raw pattern text, so the expected
  // value is built from link_pattern itself.
  EXPECT_EQ(opened.error().details,
            std::string{"Scoped command argument at position 0 was found, but failed regex "
                        "validation "} + link_pattern);
}

// "true" and a missing program stand in for the desktop; both are POSIX names.
#ifndef _WIN32
struct OpenCase {
  const char* name;
  bool with_pattern;
  const char* target;
  const char* program;
  bool opened;
};

// GoogleTest prints a parameter through this overload, so failure messages show only the case
// label.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class ShellOpenWithProgram : public ::testing::TestWithParam<OpenCase> {};

TEST_P(ShellOpenWithProgram, HandsAcceptedTextsOn) {
  // A default ShellScope has no open_pattern, so the "unchecked" case passes any target through.
  const ShellScope scope = GetParam().with_pattern ? scope_with_pattern() : ShellScope{};
  const auto opened = shell_open(scope, GetParam().target, GetParam().program);
  // The error is looked at only on failure, so its debug text appears in the message.
  EXPECT_EQ(opened.ok(), GetParam().opened) << (opened.ok() ? "" : opened.error().debug_text());
}

// The lambda names each instance after its label, for example
// Table/ShellOpenWithProgram.HandsAcceptedTextsOn/accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, ShellOpenWithProgram,
    ::testing::Values(OpenCase{"accepted", true, "https://example.com", "true", true},
                      // Without a pattern nothing is tested.
                      OpenCase{"unchecked", false, "file:///etc/passwd", "true", true},
                      OpenCase{"missing_program", true, "https://example.com",
                               "mervolt-no-such-program", false}),
    [](const auto& case_info) { return std::string{case_info.param.name}; });
#endif

}  // namespace
