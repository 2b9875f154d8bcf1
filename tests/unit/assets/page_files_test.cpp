/*
 * Checks serve_page_file against the fixture asset store. Each row of serve_cases gives a URL and
 * a method, and the file body, content type and standard-error text it expects back. Every request
 * also carries a Range header and a body, yet each case expects status 200, HTTP/1.1 and the one
 * Access-Control-Allow-Origin header, so those inputs must change nothing. The single tests swap
 * one entry's Brotli stream through PatchedStore. They show that a corrupt stream counts as
 * absent, that an entry document that will not decode makes the request fail, and that only HTML
 * goes through UTF-8 repair.
 */
#include "shell/assets/page_files.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "test_tables.hpp"

namespace mervolt::shell {
namespace {

using testing::bytes_of;
using testing::fixture_file;
using testing::fixture_store;
using testing::linux_origin;
using testing::PatchedStore;

// One request and what it must produce. An empty diagnostic means the diagnostics stream must stay
// empty, because the whole text is compared.
struct ServeCase {
  const char* name;
  std::string_view url;
  std::string_view method;
  std::string_view served_file;  // fixture path of the body
  std::string_view content_type;
  std::string_view diagnostic;   // the whole of what goes to standard error
};

// The rows trace the lookup order. A path that misses writes one line naming its .html try, and
// the file is served if that try hits, as help gives help.html. Otherwise the folder index is
// tried without a further line, as guide gives guide/index.html. Last comes index.html. On that
// fallback a missing .svg keeps image/svg+xml while a missing .js is served as text/html. Another
// origin yields the path index.html directly, so it logs nothing. After localhost:8080 the colon
// is dropped, which leaves the path 8080/vite.svg.
const ServeCase serve_cases[] = {
    {"first_navigation", "mervolt://localhost/", "GET", "index.html", "text/html", ""},
    {"origin_without_slash", "mervolt://localhost", "GET", "index.html", "text/html", ""},
    {"entry_document", "mervolt://localhost/index.html", "GET", "index.html", "text/html", ""},
    {"icon_with_trailing_slash", "mervolt://localhost/vite.svg/", "GET", "vite.svg", "image/svg+xml", ""},
    {"logo", "mervolt://localhost/mervolt.svg", "GET", "mervolt.svg", "image/svg+xml", ""},
    {"script_with_query_and_fragment", "mervolt://localhost/assets/index-dzghX_2t.js?v=3#main", "GET",
     "assets/index-dzghX_2t.js", "text/javascript", ""},
    {"style_sheet_doubled_slash", "mervolt://localhost/assets//index-Dyit8re2.css", "GET",
     "assets/index-Dyit8re2.css", "text/css", ""},
    {"style_sheet_dot_component", "mervolt://localhost/assets/./index-Dyit8re2.css", "GET",
     "assets/index-Dyit8re2.css", "text/css", ""},
    {"style_sheet_escaped_slash", "mervolt://localhost/assets%2Findex-Dyit8re2.css", "GET",
     "assets/index-Dyit8re2.css", "text/css", ""},
    {"style_sheet_backslash", "mervolt://localhost/assets%5Cindex-Dyit8re2.css", "GET",
     "assets/index-Dyit8re2.css", "text/css", ""},
    {"keys_are_case_sensitive", "mervolt://localhost/Index.html", "GET", "index.html", "text/html",
     "Asset `Index.html` not found; fallback to Index.html.html\n"},
    {"folder_index_third_try", "mervolt://localhost/guide/", "GET", "guide/index.html", "text/html",
     "Asset `guide` not found; fallback to guide.html\n"},
    {"document_try_before_folder_try", "mervolt://localhost/help", "GET", "help.html", "text/html",
     "Asset `help` not found; fallback to help.html\n"},
    {"folder_index_by_name", "mervolt://localhost/guide/index.html", "GET", "guide/index.html",
     "text/html", ""},
    {"word_without_dot", "mervolt://localhost/about", "GET", "index.html", "text/html",
     "Asset `about` not found; fallback to about.html\n"},
    {"html_suffix_try", "mervolt://localhost/index", "GET", "index.html", "text/html",
     "Asset `index` not found; fallback to index.html\n"},
    {"missing_script_typed_by_the_document", "mervolt://localhost/assets/index-missing.js", "GET",
     "index.html", "text/html", "Asset `assets/index-missing.js` not found; fallback to assets/index-missing.js.html\n"},
    {"missing_icon_typed_by_its_extension", "mervolt://localhost/missing.svg", "GET", "index.html",
     "image/svg+xml", "Asset `missing.svg` not found; fallback to missing.svg.html\n"},
    {"other_host", "https://example.com/vite.svg", "GET", "index.html", "text/html", ""},
    {"port_after_host", "mervolt://localhost:8080/vite.svg", "GET", "index.html", "image/svg+xml",
     "Asset `8080/vite.svg` not found; fallback to 8080/vite.svg.html\n"},
    {"invalid_escape_becomes_replacement", "mervolt://localhost/%FF", "GET", "index.html", "text/html",
     "Asset `\xEF\xBF\xBD` not found; fallback to \xEF\xBF\xBD.html\n"},
    {"lone_percent_stays", "mervolt://localhost/%", "GET", "index.html", "text/html",
     "Asset `%` not found; fallback to %.html\n"},
    {"parent_component_stays", "mervolt://localhost/assets/../vite.svg", "GET", "index.html",
     "image/svg+xml", "Asset `assets/../vite.svg` not found; fallback to assets/../vite.svg.html\n"},
    {"drive_prefix_matches_nothing", "mervolt://localhost/C:/vite.svg", "GET", "index.html",
     "image/svg+xml", "Asset `C:/vite.svg` not found; fallback to C:/vite.svg.html\n"},
    // One request, one line: control characters of the path are escaped.
    {"line_feed_escaped", "mervolt://localhost/a%0Aforged", "GET", "index.html", "text/html",
     "Asset `a\\nforged` not found; fallback to a\\nforged.html\n"},
    {"terminal_controls_escaped", "mervolt://localhost/%1B[2J%0D%C2%85x", "GET", "index.html", "text/html",
     "Asset `\\u{1b}[2J\\r\\u{85}x` not found; fallback to \\u{1b}[2J\\r\\u{85}x.html\n"},
    {"post", "mervolt://localhost/vite.svg", "POST", "vite.svg", "image/svg+xml", ""},
    {"head", "mervolt://localhost/assets/index-Dyit8re2.css", "HEAD", "assets/index-Dyit8re2.css",
     "text/css", ""},
};

class ServePageFile : public ::testing::TestWithParam<ServeCase> {};

TEST_P(ServePageFile, AnswersWithTheFileItsTypeAndTheOriginHeader) {
  const ServeCase& c = GetParam();
  std::ostringstream diagnostics;
  // The Range header and the body are there to be ignored: a 200 carrying the full file rules out
  // a partial answer or one that depends on them.
  const PageFileRequest request{std::string(c.url), std::string(c.method), {{"Range", "bytes=0-9"}},
                                bytes_of("ignored body")};
  const auto response = serve_page_file(request, fixture_store(), linux_origin, diagnostics);

  // ASSERT rather than EXPECT, so a failed result ends the case before the dereferences below;
  // debug_text says why it failed.
  ASSERT_TRUE(response.ok()) << response.error().debug_text();
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->http_version, "HTTP/1.1");
  EXPECT_EQ(response->content_type, c.content_type);
  EXPECT_EQ(response->body, fixture_file(c.served_file));
  // The header list is compared whole, so any extra header fails the case.
  const platform::HeaderList expected_headers{{"Access-Control-Allow-Origin", "mervolt://localhost"}};
  EXPECT_EQ(response->headers, expected_headers);
  EXPECT_EQ(diagnostics.str(), c.diagnostic);
}

INSTANTIATE_TEST_SUITE_P(Requests, ServePageFile, ::testing::ValuesIn(serve_cases),
                         testing::CaseName{});

// A stream cut short must be treated as a missing key. The request then takes the miss path to
// index.html and writes the same line an absent file would.
TEST(ServePageFile, CorruptStreamIsAbsentAndFallsBackToTheEntryDocument) {
  auto stream = testing::brotli_compress(fixture_file("assets/index-Dyit8re2.css"));
  // Dropping the last three bytes leaves a stream that no longer decodes.
  stream.resize(stream.size() - 3);
  // Store keys carry a leading slash that page paths do not.
  const PatchedStore patched("/assets/index-Dyit8re2.css", std::move(stream));
  std::ostringstream diagnostics;
  const auto response = serve_page_file({"mervolt://localhost/assets/index-Dyit8re2.css", "GET", {}, {}},
                                        patched.store(), linux_origin, diagnostics);
  ASSERT_TRUE(response.ok());
  EXPECT_EQ(response->body, fixture_file("index.html"));
  EXPECT_EQ(response->content_type, "text/html");
  EXPECT_EQ(diagnostics.str(),
            "Asset `assets/index-Dyit8re2.css` not found; fallback to assets/index-Dyit8re2.css.html\n");
}

// Both routes to the entry document are covered: the root asks for it directly and /about reaches
// it as the last fallback, and both must end in an error result.
TEST(ServePageFile, FailsWhenTheEntryDocumentDoesNotDecode) {
  const PatchedStore patched("/index.html", bytes_of("not brotli at all"));
  for (const std::string_view url : {"mervolt://localhost/", "mervolt://localhost/about"}) {
    std::ostringstream diagnostics;
    const auto response = serve_page_file({std::string(url), "GET", {}, {}}, patched.store(),
                                          linux_origin, diagnostics);
    EXPECT_FALSE(response.ok()) << url;
    // The one line of the first miss is the only trace.
    EXPECT_EQ(diagnostics.str().find('\n'), diagnostics.str().size() - 1) << url;
  }
  // Other files are still served.
  EXPECT_TRUE(serve_page_file({"mervolt://localhost/vite.svg", "GET", {}, {}}, patched.store(),
                              linux_origin)
                  .ok());
}

// stored is compressed into the index.html entry; served is the body text expected back.
struct DocumentCase {
  const char* name;
  std::string_view stored;
  std::string_view served;
};

// In the second row, FF is one invalid byte and E6 8C is a three-byte sequence cut off by '<', so
// the pair gives two replacement characters.
const DocumentCase document_cases[] = {
    {"valid_utf8_unchanged", "<!doctype html><p>指紋</p>", "<!doctype html><p>指紋</p>"},
    {"invalid_bytes_replaced", "<!doctype html><p>\xFF\xE6\x8C</p>",
     "<!doctype html><p>\xEF\xBF\xBD\xEF\xBF\xBD</p>"},
};

class DocumentUtf8 : public ::testing::TestWithParam<DocumentCase> {};

// Through the root URL the request reaches the HTML entry, and its text comes back repaired as
// UTF-8.
TEST_P(DocumentUtf8, HtmlKeysAreReadAsUtf8) {
  const PatchedStore patched("/index.html", testing::brotli_compress(bytes_of(GetParam().stored)));
  const auto response = serve_page_file({"mervolt://localhost/", "GET", {}, {}}, patched.store(),
                                        linux_origin);
  ASSERT_TRUE(response.ok());
  EXPECT_EQ(testing::text_of(response->body), GetParam().served);
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentUtf8, ::testing::ValuesIn(document_cases),
                         testing::CaseName{});

// A script entry holding invalid UTF-8 must come back byte for byte, so repair is limited to HTML.
TEST(ServePageFile, OtherFilesKeepTheirBytes) {
  const std::string_view binary = "\xFF\xFE invalid as UTF-8 \x80";
  const PatchedStore patched("/assets/index-dzghX_2t.js", testing::brotli_compress(bytes_of(binary)));
  const auto response = serve_page_file({"mervolt://localhost/assets/index-dzghX_2t.js", "GET", {}, {}},
                                        patched.store(), linux_origin);
  ASSERT_TRUE(response.ok());
  EXPECT_EQ(testing::text_of(response->body), binary);
}

}  // namespace
}  // namespace mervolt::shell
