// Page file keys from path texts read as Windows paths.
#pragma once

#include <string>
#include <string_view>

namespace mervolt::shell {

// "/" and "\" separate; empty and "." components drop out, ".." stays; the key
// is "/" and the components joined by "/". A drive or share prefix ("C:",
// "\\server\share") stays in front, so such a key matches no page file.
[[nodiscard]] std::string make_asset_key(std::string_view path);

}  // namespace mervolt::shell
