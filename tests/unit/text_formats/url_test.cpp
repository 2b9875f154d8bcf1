/*
 * Table tests for parse_url and same_origin. Accepted URLs are checked through scheme, host, port,
 * path and the re-serialised text. The scheme and host are lower-cased, and a scheme's default
 * port is reported as absent. Refused texts must fail with kind "Url" and an exact reason. Origin
 * cases parse both texts and compare them, so an explicit default port equals an omitted one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "case_name.hpp"
#include "shell/text_formats/url.hpp"

namespace {

using mervolt::shell::parse_url;
using mervolt::shell::same_origin;

struct GoodUrl {
  std::string text;
  std::string scheme;
  std::string host;
  // std::nullopt when the text names no port or names the scheme's default port.
  std::optional<std::uint16_t> port;
  std::string path;
  std::string written;
};

void PrintTo(const GoodUrl& c, std::ostream* os) { *os << c.text; }

class AbsoluteUrls : public ::testing::TestWithParam<GoodUrl> {};

TEST_P(AbsoluteUrls, ParseIntoTheirParts) {
  const auto url = parse_url(GetParam().text);
  ASSERT_TRUE(url.ok()) << url.error().debug_text();
  // The parse result gives access to the URL through operator->.
  EXPECT_EQ(url->scheme(), GetParam().scheme);
  EXPECT_EQ(url->host(), GetParam().host);
  EXPECT_EQ(url->port(), GetParam().port);
  EXPECT_EQ(url->path(), GetParam().path);
  EXPECT_EQ(url->text(), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AbsoluteUrls,
    ::testing::Values(
        // The development address.
        GoodUrl{"http://localhost:1420/", "http", "localhost", 1420, "/", "http://localhost:1420/"},
        // Scheme and host fold to lower case; a default port is dropped; an
        // empty path of a special scheme reads "/".
        GoodUrl{"HTTPS://Example.COM:443", "https", "example.com", std::nullopt, "/", "https://example.com/"},
        GoodUrl{"http://a.b:80/x", "http", "a.b", std::nullopt, "/x", "http://a.b/x"},
        GoodUrl{"https://a.b:80/x", "https", "a.b", 80, "/x", "https://a.b:80/x"},
        GoodUrl{"mervolt://localhost/index.html?q=1#top", "mervolt", "localhost", std::nullopt,
                "/index.html", "mervolt://localhost/index.html?q=1#top"},
        GoodUrl{"http://[::1]:8080/a/b", "http", "[::1]", 8080, "/a/b", "http://[::1]:8080/a/b"},
        GoodUrl{"mailto:someone@example.com", "mailto", "", std::nullopt, "someone@example.com",
                "mailto:someone@example.com"}),
    mervolt::test_support::NameFrom<&GoodUrl::text>{});

struct BadUrl {
  std::string text;
  std::string details;
};

void PrintTo(const BadUrl& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class RefusedUrls : public ::testing::TestWithParam<BadUrl> {};

TEST_P(RefusedUrls, GiveAUrlError) {
  const auto url = parse_url(GetParam().text);
  ASSERT_FALSE(url.ok());
  EXPECT_EQ(url.error().kind, "Url");
  EXPECT_EQ(url.error().details, GetParam().details);
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedUrls,
                         ::testing::Values(BadUrl{"index.html", "relative URL without a base"},
                                           BadUrl{"/assets/a.js", "relative URL without a base"},
                                           BadUrl{"", "relative URL without a base"},
                                           BadUrl{"http://host:65536/", "port 65536 is out of range"},
                                           BadUrl{"http:///path", "empty host"},
                                           BadUrl{"http://a b/", "invalid URL syntax at offset 8"}),
                         mervolt::test_support::NameFrom<&BadUrl::text>{});

struct OriginCase {
  std::string a;
  std::string b;
  bool same;
};

void PrintTo(const OriginCase& c, std::ostream* os) { *os << c.a << " vs " << c.b; }

class Origins : public ::testing::TestWithParam<OriginCase> {};

TEST_P(Origins, CompareSchemeHostAndPort) {
  const auto a = parse_url(GetParam().a);
  const auto b = parse_url(GetParam().b);
  // Both texts must parse before they can be compared.
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(same_origin(a.value(), b.value()), GetParam().same);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Origins,
    ::testing::Values(OriginCase{"http://localhost:1420/", "http://localhost:1420/x?y", true},
                      OriginCase{"https://a.b/", "https://a.b:443/", true},
                      OriginCase{"https://a.b/", "http://a.b/", false},
                      OriginCase{"http://a.b/", "http://a.b:8080/", false},
                      OriginCase{"http://a.b/", "http://c.a.b/", false}),
    // In parentheses: the macro would split the template arguments at the comma.
    (mervolt::test_support::NameFrom<&OriginCase::a, &OriginCase::b>{}));

}  // namespace
