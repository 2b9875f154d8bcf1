// The intake of page-file requests from the web view: the URL rewritten from
// the web view form of the origin to the internal form, served, and turned
// into the response that the web view takes as it stands.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "platform/web_view.hpp"
#include "shell/assets/asset_store.hpp"
#include "shell/core/shell_origin.hpp"

namespace mervolt::shell {

// Every "https://" + scheme + "." becomes scheme + "://".
[[nodiscard]] std::string rewrite_to_internal_form(std::string_view url, std::string_view scheme);

// The standard reason phrase of an HTTP status code, "OK" for one without.
[[nodiscard]] std::string_view reason_phrase(std::uint16_t status);

// Names in lower case, the content type first, then `headers` in order; a
// header whose value holds a byte outside 0x20-0x7E other than tab is left out.
[[nodiscard]] platform::HeaderList make_header_block(std::string_view content_type,
                                                     const platform::HeaderList& headers);

// One "name: value\n" line per header.
[[nodiscard]] std::string format_header_block(const platform::HeaderList& headers);

// std::nullopt leaves the request unanswered.
[[nodiscard]] std::optional<platform::SchemeResponse> intake_page_file_request(
    const platform::SchemeRequest& request, const AssetStore& store, const ShellOrigin& origin);

[[nodiscard]] std::optional<platform::SchemeResponse> intake_page_file_request(
    const platform::SchemeRequest& request, const AssetStore& store, const ShellOrigin& origin,
    std::ostream& diagnostics);

}  // namespace mervolt::shell
