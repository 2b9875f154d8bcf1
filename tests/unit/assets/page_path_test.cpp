/*
 * Table tests for page_path_of, which turns a request URL into a store path for an origin, and for
 * repair_utf8, whose replacement characters the decoded paths show. Each row pairs a URL, or a
 * byte string, with its exact expected result.
 */
#include "shell/assets/page_path.hpp"

#include <gtest/gtest.h>

#include "shell/assets/utf8_repair.hpp"
#include "test_tables.hpp"

namespace mervolt::shell {
namespace {

using testing::linux_origin;

struct PathCase {
  const char* name;
  std::string_view url;
  std::string_view path;
};

// The rows pin the steps. Text from the first ? or # on is cut. The URL must begin with the
// origin's serialisation, or the path is index.html. One scalar after the origin is then skipped,
// whatever it is, so localhostile/x gives le/x. Escapes are decoded in either case. A lone or
// malformed percent stays as it is. An empty result becomes index.html. Only one literal trailing
// slash is dropped, and a decoded %2F at the end stays.
const PathCase path_cases[] = {
    {"origin_alone", "mervolt://localhost", "index.html"},
    {"root", "mervolt://localhost/", "index.html"},
    {"file", "mervolt://localhost/vite.svg", "vite.svg"},
    {"one_trailing_slash_dropped", "mervolt://localhost/vite.svg/", "vite.svg"},
    {"only_one_trailing_slash_dropped", "mervolt://localhost/vite.svg//", "vite.svg/"},
    {"query_and_fragment", "mervolt://localhost/assets/a.js?v=1#top", "assets/a.js"},
    {"fragment_before_query", "mervolt://localhost/a.js#x?y", "a.js"},
    {"query_holding_the_origin", "https://evil/?mervolt://localhost/vite.svg", "index.html"},
    {"other_origin", "https://example.com/vite.svg", "index.html"},
    {"origin_must_lead", "x-mervolt://localhost/vite.svg", "index.html"},
    {"escaped_slash", "mervolt://localhost/assets%2Findex.css", "assets/index.css"},
    {"escape_either_case", "mervolt://localhost/%7e%7E", "~~"},
    {"escaped_utf8", "mervolt://localhost/%E6%8C%87.html", "指.html"},
    {"invalid_byte_becomes_replacement", "mervolt://localhost/a%FF", "a\xEF\xBF\xBD"},
    {"lone_percent_stays", "mervolt://localhost/100%", "100%"},
    {"percent_without_two_hex_digits", "mervolt://localhost/%zz%4", "%zz%4"},
    {"first_scalar_dropped_whatever_it_is", "mervolt://localhost:8080/vite.svg", "8080/vite.svg"},
    {"first_scalar_multibyte", "mervolt://localhost%E6%8C%87x", "x"},
    {"first_scalar_replacement", "mervolt://localhost%FFx", "x"},
    {"host_continuing", "mervolt://localhostile/x", "le/x"},
    {"escaped_slash_at_end_is_not_trailing", "mervolt://localhost/a%2F", "a/"},
};

class PagePathOf : public ::testing::TestWithParam<PathCase> {};

TEST_P(PagePathOf, NormalisesTheRequestUrl) {
  EXPECT_EQ(page_path_of(GetParam().url, linux_origin), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(Urls, PagePathOf, ::testing::ValuesIn(path_cases),
                         testing::CaseName{});

struct Utf8Case {
  const char* name;
  std::string_view bytes;
  std::string_view repaired;
};

// Each maximal invalid subpart becomes one U+FFFD. A truncated E6 8C is one subpart, so it gives
// one replacement. C0 AF (overlong), ED A0 80 (surrogate) and F4 90 80 80 (above U+10FFFF) have no
// valid second byte, so each byte gives its own replacement.
const Utf8Case utf8_cases[] = {
    {"ascii", "index.html", "index.html"},
    {"valid_multibyte", "指紋 \xF0\x9F\x94\x91", "指紋 \xF0\x9F\x94\x91"},
    {"stray_continuation", "a\x80" "b", "a\xEF\xBF\xBD" "b"},
    {"truncated_sequence_is_one_replacement", "a\xE6\x8C", "a\xEF\xBF\xBD"},
    {"truncated_then_ascii", "\xE6\x8Cz", "\xEF\xBF\xBDz"},
    {"overlong_form", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"beyond_unicode", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"invalid_lead", "\xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD"},
};

class RepairUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(RepairUtf8, ReplacesEachMaximalInvalidSubpart) {
  EXPECT_EQ(repair_utf8(GetParam().bytes), GetParam().repaired);
}

INSTANTIATE_TEST_SUITE_P(Texts, RepairUtf8, ::testing::ValuesIn(utf8_cases),
                         testing::CaseName{});

}  // namespace
}  // namespace mervolt::shell
