// Content types of served page files: by leading bytes, by extension.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mervolt::shell {

// The type for the text after the last "." of `path` (the whole path when it
// has none); case-sensitive, "text/html" for anything not in the table.
[[nodiscard]] std::string_view type_by_extension(std::string_view path);

// A path ending in ".svg" goes by its extension; otherwise the detector's
// answer unless it has none or says "text/plain", then the extension.
[[nodiscard]] std::string content_type_for(std::span<const std::uint8_t> bytes, std::string_view path);

}  // namespace mervolt::shell
