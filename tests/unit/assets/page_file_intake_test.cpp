#include "shell/assets/page_file_intake.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "test_tables.hpp"

namespace mervolt::shell {
namespace {

using testing::bytes_of;
using testing::fixture_file;
using testing::fixture_store;
using testing::windows_origin;

struct RewriteCase {
  std::string_view url;
  std::string_view rewritten;
};

const RewriteCase rewrite_cases[] = {
    {"https://mervolt.localhost/assets/index-dzghX_2t.js", "mervolt://localhost/assets/index-dzghX_2t.js"},
    {"https://mervolt.localhost", "mervolt://localhost"},
    {"https://mervolt.evil/x", "mervolt://evil/x"},
    {"https://mervolt.localhost/?next=https://mervolt.localhost/",
     "mervolt://localhost/?next=mervolt://localhost/"},
    {"mervolt://localhost/vite.svg", "mervolt://localhost/vite.svg"},
    {"http://mervolt.localhost/", "http://mervolt.localhost/"},
    {"https://mervoltx.localhost/", "https://mervoltx.localhost/"},
    {"HTTPS://mervolt.localhost/", "HTTPS://mervolt.localhost/"},
    {"", ""},
};

class RewriteToInternalForm : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(RewriteToInternalForm, ReplacesEveryWebViewPrefix) {
  EXPECT_EQ(rewrite_to_internal_form(GetParam().url, "mervolt"), GetParam().rewritten);
}

INSTANTIATE_TEST_SUITE_P(Urls, RewriteToInternalForm, ::testing::ValuesIn(rewrite_cases),
                         test_support::NameFrom<&RewriteCase::url>{});

struct IntakeCase {
  const char* name;
  std::string_view url;
  std::string_view method;
  std::string_view served_file;
  std::string_view content_type;
  bool writes_line;
};

// Each method is answered the same way. A host other than localhost and a port after the host both
// fall back to the entry document. Only the port case writes a line, and its type still follows
// the requested .svg path.
const IntakeCase intake_cases[] = {
    {"root", "https://mervolt.localhost/", "GET", "index.html", "text/html", false},
    {"script", "https://mervolt.localhost/assets/index-dzghX_2t.js", "GET", "assets/index-dzghX_2t.js",
     "text/javascript", false},
    {"icon_by_post", "https://mervolt.localhost/vite.svg", "POST", "vite.svg", "image/svg+xml", false},
    {"style_sheet_by_head", "https://mervolt.localhost/assets/index-Dyit8re2.css", "HEAD",
     "assets/index-Dyit8re2.css", "text/css", false},
    {"foreign_host_with_scheme_name", "https://mervolt.evil/x", "GET", "index.html", "text/html", false},
    {"port_after_host", "https://mervolt.localhost:8443/vite.svg", "GET", "index.html", "image/svg+xml",
     true},
};

class IntakePageFileRequest : public ::testing::TestWithParam<IntakeCase> {};

TEST_P(IntakePageFileRequest, AnswersTheWebViewForm) {
  const IntakeCase& c = GetParam();
  std::ostringstream diagnostics;
  const platform::SchemeRequest request{std::string(c.url), std::string(c.method), {}, {}};
  // The stream catches any line the intake writes, so the test can check whether a line was
  // written.
  const auto response = intake_page_file_request(request, fixture_store(), windows_origin, diagnostics);

  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->reason, "OK");
  EXPECT_EQ(response->content_type, c.content_type);
  // The header lines are lowercase 'name: value' pairs, with the content type first and then the
  // allowed origin. The origin is given in the web view's https form.
  EXPECT_EQ(format_header_block(response->headers),
            "content-type: " + std::string(c.content_type) +
                "\naccess-control-allow-origin: https://mervolt.localhost\n");
  EXPECT_EQ(response->body, fixture_file(c.served_file));
  EXPECT_EQ(!diagnostics.str().empty(), c.writes_line);
}

INSTANTIATE_TEST_SUITE_P(Requests, IntakePageFileRequest, ::testing::ValuesIn(intake_cases),
                         testing::CaseName{});

TEST(IntakePageFileRequest, LeavesTheRequestUnansweredWhenServingFails) {
  // 'broken' is not a valid compressed stream, so the entry document cannot be decoded and the
  // request gets no answer.
  const testing::PatchedStore patched("/index.html", bytes_of("broken"));
  std::ostringstream diagnostics;
  EXPECT_FALSE(intake_page_file_request({"https://mervolt.localhost/", "GET", {}, {}}, patched.store(),
                                        windows_origin, diagnostics)
                   .has_value());
}

TEST(IntakePageFileRequest, FileThatDecodesToNothingGoesWithoutBody) {
  // A valid stream of zero bytes: the entry exists and decodes to nothing. The response is still
  // given, with an empty body and the type taken from the .svg path.
  const testing::PatchedStore patched("/vite.svg", testing::brotli_compress({}));
  const auto response = intake_page_file_request({"https://mervolt.localhost/vite.svg", "GET", {}, {}},
                                                 patched.store(), windows_origin);
  ASSERT_TRUE(response.has_value());
  EXPECT_TRUE(response->body.empty());
  EXPECT_EQ(response->content_type, "image/svg+xml");
}

struct HeaderBlockCase {
  const char* name;
  std::string_view content_type;
  platform::HeaderList headers;
  std::string_view block;
};

// Names are lowercased and follow content-type in the order given. A header whose value holds
// non-ASCII or control bytes, such as CR LF or DEL, is dropped whole. A tab inside a value and an
// empty value are kept.
const HeaderBlockCase header_block_cases[] = {
    {"content_type_first_names_lowered", "text/css",
     {{"Access-Control-Allow-Origin", "https://mervolt.localhost"}, {"X-Extra", "a\tb"}},
     "content-type: text/css\naccess-control-allow-origin: https://mervolt.localhost\nx-extra: a\tb\n"},
    {"non_ascii_value_left_out", "text/html",
     {{"X-Name", "指紋"}, {"X-Kept", "ok"}},
     "content-type: text/html\nx-kept: ok\n"},
    {"control_byte_left_out", "text/html",
     {{"X-Break", "a\r\nInjected: yes"}, {"X-Delete", "\x7F"}},
     "content-type: text/html\n"},
    {"empty_value_kept", "image/svg+xml", {{"X-Empty", ""}}, "content-type: image/svg+xml\nx-empty: \n"},
};

class HeaderBlock : public ::testing::TestWithParam<HeaderBlockCase> {};

TEST_P(HeaderBlock, IsMadeOfVisibleAsciiLines) {
  const HeaderBlockCase& c = GetParam();
  EXPECT_EQ(format_header_block(make_header_block(c.content_type, c.headers)), c.block);
}

INSTANTIATE_TEST_SUITE_P(Headers, HeaderBlock, ::testing::ValuesIn(header_block_cases),
                         testing::CaseName{});

TEST(ReasonPhrase, StandardPhraseOrOk) {
  // Known codes get their standard phrase. Any code not known here, such as 299, 0 or 999, gets
  // 'OK'.
  const std::pair<std::uint16_t, std::string_view> cases[] = {
      {200, "OK"}, {404, "Not Found"}, {206, "Partial Content"}, {500, "Internal Server Error"},
      {299, "OK"}, {0, "OK"},          {999, "OK"},
  };
  for (const auto& [status, phrase] : cases) EXPECT_EQ(reason_phrase(status), phrase) << status;
}

}  // namespace
}  // namespace mervolt::shell
