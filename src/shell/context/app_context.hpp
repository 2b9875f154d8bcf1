// The application context: the configuration and everything else the running
// application is built from. Made once at start-up, read-only afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/window.hpp"
#include "shell/context/app_config.hpp"
#include "shell/text_formats/semver.hpp"
#include "shell/context/shell_scope.hpp"

namespace mervolt::shell {

class AssetStore;

// RGBA, 4 bytes a pixel, rows from the top; rgba.size() == width * height * 4.
using WindowIcon = platform::Icon;

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string_view authors;
  std::string_view description;
};

struct AppContext {
  AppConfig config;
  std::shared_ptr<const AssetStore> assets;
  std::optional<WindowIcon> default_window_icon;
  std::optional<std::vector<std::uint8_t>> app_icon;
  std::optional<WindowIcon> tray_icon;
  PackageInfo package_info;
  PagePattern page_pattern = PagePattern::brownfield;
  ShellScope shell_scope;
};

}  // namespace mervolt::shell
