// The path of a page-file request URL: what the lookup with fallbacks starts
// from.
#pragma once

#include <string>
#include <string_view>

#include "shell/core/shell_origin.hpp"

namespace mervolt::shell {

// Each "%" with two hexadecimal digits becomes its byte, any other "%" stays;
// the bytes are then read as UTF-8 with U+FFFD for invalid sequences.
[[nodiscard]] std::string percent_decode(std::string_view text);

// Query and fragment cut off, the internal form of the origin stripped (a URL
// without it has the empty path), one trailing "/" dropped, percent-decoded;
// then "index.html" for the empty path, else the path less its first scalar
// value.
[[nodiscard]] std::string page_path_of(std::string_view url, const ShellOrigin& origin);

}  // namespace mervolt::shell
