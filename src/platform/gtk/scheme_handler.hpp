// Custom-scheme requests of the web context, to and from the platform records.
#pragma once

#include <webkit2/webkit2.h>

#include "platform/web_view.hpp"

namespace mervolt::platform::gtk {

[[nodiscard]] SchemeRequest read_scheme_request(WebKitURISchemeRequest* request);

// Answers `request` with `response`, or with a failed load for std::nullopt.
void finish_scheme_request(WebKitURISchemeRequest* request, const std::optional<SchemeResponse>& response);

}  // namespace mervolt::platform::gtk
