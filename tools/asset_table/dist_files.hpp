// The files of a built page folder, keyed as the asset table keys them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/core/result.hpp"

namespace mervolt::tools {

struct DistFile {
  std::string key;  // "/" and the path relative to the folder, "/" between names
  std::vector<std::uint8_t> bytes;
};

// Every regular file below `folder`, in key order.
[[nodiscard]] shell::Result<std::vector<DistFile>> read_dist_files(const std::filesystem::path& folder);

}  // namespace mervolt::tools
