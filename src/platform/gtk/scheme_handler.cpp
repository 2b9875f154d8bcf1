/*
 * Converts between WebKit custom-scheme requests and the platform's SchemeRequest and
 * SchemeResponse records. read_scheme_request copies the URL, method, headers and whole body into
 * a record, using an empty URL and "GET" when WebKit gives none. finish_scheme_request answers
 * that same request either with an error or with a response built from the record.
 */
#include "platform/gtk/scheme_handler.hpp"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <array>

#include "platform/gtk/gobject_ptr.hpp"

namespace mervolt::platform::gtk {

namespace {

HeaderList read_headers(SoupMessageHeaders* headers) {
  HeaderList list;
  if (headers == nullptr) {
    return list;
  }
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, headers);
  const char* name = nullptr;
  const char* value = nullptr;
  // Each header becomes its own pair, so a repeated name stays as several entries.
  while (soup_message_headers_iter_next(&iter, &name, &value) != FALSE) {
    list.emplace_back(name, value);
  }
  return list;
}

std::vector<std::uint8_t> read_body(GInputStream* stream) {
  std::vector<std::uint8_t> body;
  if (stream == nullptr) {
    return body;
  }
  // Reads 16 KiB at a time. A result of 0 (end of stream) or below (error) stops the loop and
  // returns the bytes gathered so far.
  std::array<std::uint8_t, 16384> chunk{};
  while (true) {
    const gssize got = g_input_stream_read(stream, chunk.data(), chunk.size(), nullptr, nullptr);
    if (got <= 0) {
      return body;
    }
    body.insert(body.end(), chunk.begin(), chunk.begin() + got);
  }
}

}  // namespace

SchemeRequest read_scheme_request(WebKitURISchemeRequest* request) {
  SchemeRequest record;
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  record.url = uri != nullptr ? uri : "";
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  record.method = method != nullptr ? method : "GET";
  record.headers = read_headers(webkit_uri_scheme_request_get_http_headers(request));
  // Adopted so the stream is released once its contents are in the record.
  auto body = adopt(webkit_uri_scheme_request_get_http_body(request));
  record.body = read_body(body.get());
  return record;
}

void finish_scheme_request(WebKitURISchemeRequest* request, const std::optional<SchemeResponse>& response) {
  if (!response) {
    // std::nullopt becomes a not-found error, so the page sees a failed load rather than an empty
    // answer.
    const GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no response for this address"));
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  // g_bytes_new copies the body, and the stream holds its own reference, so the local one is
  // dropped at once.
  GBytes* bytes = g_bytes_new(response->body.data(), response->body.size());
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  auto answer = adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(response->body.size())));
  webkit_uri_scheme_response_set_status(answer.get(), response->status, response->reason.c_str());
  if (!response->content_type.empty()) {
    webkit_uri_scheme_response_set_content_type(answer.get(), response->content_type.c_str());
  }
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response->headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(answer.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, answer.get());
}

}  // namespace mervolt::platform::gtk
