// The application configuration: every setting the shell is built with.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "shell/context/bundle_config.hpp"
#include "shell/context/build_config.hpp"
#include "shell/context/security_config.hpp"
#include "shell/text_formats/url.hpp"
#include "shell/context/window_config.hpp"

namespace mervolt::shell {

struct PackageSettings {
  std::optional<std::string> product_name;
  std::optional<std::string> version;
};

// Permissions of the built-in modules, all off unless granted.
struct Allowlist {
  bool all = false;
  bool file_system = false;
  bool window = false;
  bool shell = false;
  bool dialog = false;
  bool http = false;
  bool notification = false;
  bool global_shortcut = false;
  bool os = false;
  bool path = false;
  bool protocol = false;
  bool process = false;
  bool clipboard = false;
  bool app = false;
  std::vector<std::string> program_scope;
  std::vector<std::string> http_url_scope;
  std::vector<std::filesystem::path> file_system_scope;
  std::vector<std::filesystem::path> asset_scope;
};

// How pages reach the command channel: directly ("brownfield"), or through a
// separate isolation page kept in a folder.
enum class PagePattern { brownfield, isolation };

struct PagePatternSetting {
  PagePattern kind = PagePattern::brownfield;
  std::optional<std::filesystem::path> isolation_folder;
};

struct TraySettings {
  std::filesystem::path icon_path;
  bool icon_as_template = false;
  bool menu_on_left_click = true;
  std::optional<std::string> title;
};

struct CommandLineSettings {
  std::optional<std::string> description;
  std::optional<std::string> long_description;
  std::vector<std::string> arguments;
};

struct UpdaterSettings {
  bool active = false;
  std::string public_key;
  std::vector<std::string> installer_arguments;
  std::optional<std::vector<Url>> endpoints;
};

struct ShellSettings {
  std::vector<WindowConfig> windows;
  BundleSettings bundle;
  Allowlist allowlist;
  SecuritySettings security;
  PagePatternSetting page_pattern;
  std::optional<TraySettings> tray;
  std::optional<CommandLineSettings> command_line;
  UpdaterSettings updater;
  // Read by nothing; kept so the configuration is complete.
  bool private_api = false;
};

struct AppConfig {
  PackageSettings package;
  ShellSettings shell;
  BuildSettings build;
  // Plug-in name to its settings as JSON text.
  std::unordered_map<std::string, std::string> plugins;
  std::optional<std::string> schema;
};

}  // namespace mervolt::shell
