// Control characters written out as escapes, so that text from a request
// stays on the one diagnostic line it is written into.
#pragma once

#include <string>
#include <string_view>

namespace mervolt::shell {

// Every Unicode control character (U+0000-U+001F, U+007F-U+009F) becomes an
// escape: "\t", "\n", "\r", else "\u{hex}". Everything else, invalid UTF-8
// included, passes unchanged.
[[nodiscard]] std::string escape_control_characters(std::string_view text);

}  // namespace mervolt::shell
