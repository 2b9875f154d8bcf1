// Recognises file formats by their leading bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace mervolt::shell {

// Tries, in order: programs, object code and certificates; e-books; images;
// video; audio; fonts; office documents; archives and other binary formats;
// then HTML, XML and shell scripts. The first match gives the type.
[[nodiscard]] std::optional<std::string_view> detect_content_type(std::span<const std::uint8_t> bytes);

}  // namespace mervolt::shell
