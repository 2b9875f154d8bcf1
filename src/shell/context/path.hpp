// Owned path texts of the configuration.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace mervolt::shell {

// Copies a UTF-8 text into a new path.
[[nodiscard]] inline std::filesystem::path make_path(std::string_view text) {
  return std::filesystem::path{std::u8string{text.begin(), text.end()}};
}

}  // namespace mervolt::shell
