// Serving page files: a request URL under the shell's origin becomes the
// decoded file with its content type, after the lookup with its fallbacks.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/web_view.hpp"
#include "shell/assets/asset_store.hpp"
#include "shell/core/result.hpp"
#include "shell/core/shell_origin.hpp"

namespace mervolt::shell {

struct PageFileRequest {
  std::string url;
  std::string method;
  platform::HeaderList headers;
  std::vector<std::uint8_t> body;
};

struct PageFileResponse {
  std::uint16_t status = 200;
  std::string http_version = "HTTP/1.1";
  std::string content_type;
  platform::HeaderList headers;
  std::vector<std::uint8_t> body;
};

// Reads the URL alone. A miss of the first try writes one line to
// `diagnostics`, in one write, with the path's control characters escaped;
// the request fails only when even the entry document is absent or does not
// decode.
[[nodiscard]] Result<PageFileResponse> serve_page_file(const PageFileRequest& request,
                                                       const AssetStore& store,
                                                       const ShellOrigin& origin,
                                                       std::ostream& diagnostics);

// The same, with the line going to standard error.
[[nodiscard]] Result<PageFileResponse> serve_page_file(const PageFileRequest& request,
                                                       const AssetStore& store,
                                                       const ShellOrigin& origin);

}  // namespace mervolt::shell
