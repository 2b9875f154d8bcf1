/*
 * Tests escape_control_characters, which writes control characters in text as escapes. Everything
 * else stays as it was, including backslashes, other scripts and a lone UTF-8 lead byte. Each row
 * runs as its own named test.
 */
#include "shell/assets/control_escape.hpp"

#include <gtest/gtest.h>

#include "test_tables.hpp"

namespace mervolt::shell {
namespace {

struct EscapeCase {
  const char* name;
  std::string_view text;
  std::string_view escaped;
};

using namespace std::string_view_literals;

const EscapeCase escape_cases[] = {
    {"plain_text_unchanged", "assets/index.css", "assets/index.css"},
    {"line_feed", "a\nforged", "a\\nforged"},
    {"carriage_return_and_tab", "a\r\tb", "a\\r\\tb"},
    {"nul", "a\0b"sv, "a\\u{0}b"},
    {"escape_and_bell", "\x1B[31m\x07", "\\u{1b}[31m\\u{7}"},
    {"unit_separator", "\x1F", "\\u{1f}"},
    {"delete", "\x7F", "\\u{7f}"},
    {"next_line_c1", "a\xC2\x85" "b", "a\\u{85}b"},
    {"c1_range_ends", "\xC2\x80\xC2\x9F", "\\u{80}\\u{9f}"},
    {"latin_after_c1_unchanged", "\xC2\xA0\xC3\xA9", "\xC2\xA0\xC3\xA9"},
    {"other_scripts_unchanged", "指紋/ファイル", "指紋/ファイル"},
    {"replacement_character_unchanged", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
    {"lone_lead_at_end_unchanged", "a\xC2", "a\xC2"},
    {"backslash_unchanged", "assets\\index.css", "assets\\index.css"},
    {"empty", "", ""},
};

class EscapeControlCharacters : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeControlCharacters, LeavesNoControlCharacterInTheText) {
  EXPECT_EQ(escape_control_characters(GetParam().text), GetParam().escaped);
}

INSTANTIATE_TEST_SUITE_P(Texts, EscapeControlCharacters, ::testing::ValuesIn(escape_cases),
                         testing::CaseName{});

}  // namespace
}  // namespace mervolt::shell
