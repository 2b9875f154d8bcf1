#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "case_name.hpp"
#include "shell/text_formats/pattern.hpp"

namespace {

using mervolt::shell::compile_pattern;
using mervolt::shell::Pattern;

constexpr const char* link_pattern = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

const Pattern& link_opening() {
  static const Pattern pattern = compile_pattern(link_pattern).value();
  return pattern;
}

struct LinkCase {
  std::string text;
  bool accepted;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class LinkOpening : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkOpening, AcceptsOnlyItsFourPrefixesWithWordCharacters) {
  EXPECT_EQ(link_opening().matches(GetParam().text), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkOpening,
    ::testing::Values(
        // Each prefix, then two word characters.
        LinkCase{"mailto:ab", true}, LinkCase{"tel:12", true}, LinkCase{"http://ab", true},
        LinkCase{"https://ab", true},
        // One word character, a full stop, one more character.
        LinkCase{"mailto:a.b", true}, LinkCase{"tel:1.2", true}, LinkCase{"http://a.b", true},
        LinkCase{"https://a.b", true},
        // Exactly one word character: nothing is left for the final ".+".
        LinkCase{"mailto:a", false}, LinkCase{"tel:1", false}, LinkCase{"http://a", false},
        LinkCase{"https://a", false},
        // Letters are matched case-sensitively.
        LinkCase{"HTTPS://ab", false}, LinkCase{"Mailto:ab", false},
        // The match must begin at the first character.
        LinkCase{" https://ab", false}, LinkCase{"\nhttps://ab", false},
        // Any other scheme.
        LinkCase{"ftp://ab", false}, LinkCase{"file:///etc/passwd", false},
        LinkCase{"javascript:alert(1)", false}, LinkCase{"", false},
        // No word character after the prefix.
        LinkCase{"https://-ab", false}, LinkCase{"mailto:-x", false},
        // The character after the word characters may not be a line feed...
        LinkCase{"https://a\nb", false},
        // ...but a carriage return is any other character.
        LinkCase{"https://a\rb", true},
        // Whatever follows a matching stretch does not matter, line feeds included.
        LinkCase{"https://ab\n\nrm -rf /", true}, LinkCase{"https://example.com/a b?c#d", true},
        // Word characters are those of the Unicode word class.
        LinkCase{"https://\xC3\xA9\xC3\xA9", true}, LinkCase{"mailto:\xE4\xB8\xAD\xE6\x96\x87", true},
        LinkCase{"tel:\xD9\xA1\xD9\xA2", true},
        // Text that is not UTF-8 is refused, not misread.
        LinkCase{"https://\xFF\xFE", false}),
    mervolt::test_support::NameFrom<&LinkCase::text>{});

struct BadPattern {
  std::string text;
  std::string message;
  std::size_t offset;
};

class PatternErrors : public ::testing::TestWithParam<BadPattern> {};

TEST_P(PatternErrors, CarryTheEnginesMessageAndOffset) {
  const auto compiled = compile_pattern(GetParam().text);
  ASSERT_FALSE(compiled.ok());
  EXPECT_EQ(compiled.error().kind, "Regex");
  EXPECT_EQ(compiled.error().details, GetParam().message + " at offset " +
                                          std::to_string(GetParam().offset) + " in " +
                                          GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, PatternErrors,
                         ::testing::Values(BadPattern{"(ab", "missing closing parenthesis", 3},
                                           BadPattern{"a{2,1}", "numbers out of order in {} quantifier", 5},
                                           BadPattern{"[z-a]", "range out of order in character class", 3},
                                           BadPattern{"\xFF", "UTF-8 error: illegal byte (0xfe or 0xff)", 0}),
                         mervolt::test_support::NameFrom<&BadPattern::text>{});

TEST(Pattern, CopiesShareTheProgramAcrossThreads) {
  const Pattern copy = link_opening();
  EXPECT_EQ(copy.text(), link_pattern);
  std::vector<std::thread> threads;
  std::vector<int> hits(8, 0);
  for (std::size_t t = 0; t < hits.size(); ++t) {
    threads.emplace_back([&, t] {
      const Pattern mine = copy;
      for (int i = 0; i < 1000; ++i) {
        hits[t] += mine.matches(i % 2 == 0 ? "https://ab" : "https://a") ? 1 : 0;
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  for (const int count : hits) {
    EXPECT_EQ(count, 500);
  }
}

}  // namespace
