/*
 * Bridges the web view's custom-scheme requests to the page-file server. intake_page_file_request
 * rewrites the URL into the internal form of the origin and serves it. It then builds the platform
 * response: the reason phrase from the status, lower-cased header names with the content type
 * first, and the body moved over. A header whose value holds a byte other than tab or printable
 * ASCII is dropped, not sent. A failed serve gives no response at all, and the error's details go
 * no further.
 */
#include "shell/assets/page_file_intake.hpp"

#include <algorithm>
#include <array>
#include <iostream>
#include <utility>

#include "shell/assets/page_files.hpp"

namespace mervolt::shell {
namespace {

// Searched front to back. A code that is not listed gets "OK" from reason_phrase, so a status of
// 299 is given the phrase "OK".
constexpr auto reason_phrases = std::to_array<std::pair<std::uint16_t, std::string_view>>({
    {100, "Continue"},
    {101, "Switching Protocols"},
    {102, "Processing"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {207, "Multi-Status"},
    {208, "Already Reported"},
    {226, "IM Used"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Payload Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {418, "I'm a teapot"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Entity"},
    {423, "Locked"},
    {424, "Failed Dependency"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {506, "Variant Also Negotiates"},
    {507, "Insufficient Storage"},
    {508, "Loop Detected"},
    {510, "Not Extended"},
    {511, "Network Authentication Required"},
});

bool is_header_value_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // Bytes 0x80 and above fail this test, so a header holding any non-ASCII byte, UTF-8 included,
  // is left out.
  return c == '\t' || (byte >= 0x20 && byte <= 0x7E);
}

std::string lower_case(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](char c) {
    // Only ASCII letters are folded; every other byte passes through unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lowered;
}

void append_header(platform::HeaderList& block, std::string_view name, std::string_view value) {
  // One rejected byte drops the whole header silently; nothing is truncated or reported.
  if (!std::all_of(value.begin(), value.end(), is_header_value_byte)) return;
  block.emplace_back(lower_case(name), std::string(value));
}

}  // namespace

std::string rewrite_to_internal_form(std::string_view url, std::string_view scheme) {
  const std::string web_view_prefix = "https://" + std::string(scheme) + ".";
  const std::string internal_prefix = std::string(scheme) + "://";
  std::string rewritten;
  rewritten.reserve(url.size());
  std::size_t position = 0;
  for (;;) {
    // The search resumes after each replaced prefix, so matches never overlap, and occurrences in
    // the query or fragment are rewritten too.
    const std::size_t found = url.find(web_view_prefix, position);
    if (found == std::string_view::npos) break;
    rewritten.append(url.substr(position, found - position));
    rewritten += internal_prefix;
    position = found + web_view_prefix.size();
  }
  rewritten.append(url.substr(position));
  return rewritten;
}

std::string_view reason_phrase(std::uint16_t status) {
  for (const auto& [code, phrase] : reason_phrases) {
    if (code == status) return phrase;
  }
  return "OK";
}

platform::HeaderList make_header_block(std::string_view content_type,
                                       const platform::HeaderList& headers) {
  platform::HeaderList block;
  // One slot for the content type plus one per header; dropped headers only leave capacity unused.
  block.reserve(headers.size() + 1);
  append_header(block, "content-type", content_type);
  for (const auto& [name, value] : headers) append_header(block, name, value);
  return block;
}

std::string format_header_block(const platform::HeaderList& headers) {
  std::string text;
  // Empty input gives the empty string; every line, the last included, ends in a newline.
  for (const auto& [name, value] : headers) {
    text += name;
    text += ": ";
    text += value;
    text += '\n';
  }
  return text;
}

std::optional<platform::SchemeResponse> intake_page_file_request(
    const platform::SchemeRequest& request, const AssetStore& store, const ShellOrigin& origin,
    std::ostream& diagnostics) {
  // Only the URL is rewritten; method, headers and body reach the server as received.
  const PageFileRequest page_request{rewrite_to_internal_form(request.url, origin.scheme_name),
                                     request.method, request.headers, request.body};
  auto served = serve_page_file(page_request, store, origin, diagnostics);
  // Any failure from serve_page_file, such as an absent entry document, ends here with no
  // response.
  if (!served) return std::nullopt;

  PageFileResponse& page = served.value();
  platform::SchemeResponse response;
  response.status = page.status;
  response.reason = std::string(reason_phrase(page.status));
  response.content_type = page.content_type;
  response.headers = make_header_block(page.content_type, page.headers);
  // `served` is local and not read again, so its body is moved, not copied.
  response.body = std::move(page.body);
  return response;
}

std::optional<platform::SchemeResponse> intake_page_file_request(
    const platform::SchemeRequest& request, const AssetStore& store, const ShellOrigin& origin) {
  // The line about a missed first lookup goes to standard error.
  return intake_page_file_request(request, store, origin, std::cerr);
}

}  // namespace mervolt::shell
