// Packaging settings. The packaging tools read them; nothing acts on them at
// run time except the identifier, which names the web engine's profile folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace mervolt::shell {

using FileMap = std::unordered_map<std::string, std::filesystem::path>;

// Each package relationship list is optional, so an absent list stays distinct from an empty one;
// `files` is an unordered map, so a repeated key keeps a single path.
struct DebianBundle {
  std::optional<std::vector<std::string>> depends;
  std::optional<std::vector<std::string>> provides;
  std::optional<std::vector<std::string>> conflicts;
  std::optional<std::vector<std::string>> replaces;
  FileMap files;
  std::optional<std::filesystem::path> desktop_template;
};

// Unlike the Debian block it has a release text and an obsoletes list in place of replaces;
// `release` is empty here and is "1" only when the block comes from rpm_bundle_defaults.
struct RpmBundle {
  std::string release;
  std::optional<std::vector<std::string>> depends;
  std::optional<std::vector<std::string>> provides;
  std::optional<std::vector<std::string>> conflicts;
  std::optional<std::vector<std::string>> obsoletes;
  FileMap files;
  std::optional<std::filesystem::path> desktop_template;
};

struct MacOsBundle {
  std::optional<std::vector<std::string>> frameworks;
  std::optional<std::string> minimum_system_version;
  std::optional<std::string> exception_domain;
  std::optional<std::string> license;
  std::optional<std::string> signing_identity;
  std::optional<std::string> provider_short_name;
  std::optional<std::string> entitlements;
  // Already true in a default-constructed block; macos_bundle_defaults sets it again and adds the
  // minimum system version.
  bool hardened_runtime = true;
};

// Unsigned 32-bit coordinates, so a negative position cannot be expressed; both start at zero.
struct Position {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
};

struct Size {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Only the window position is optional; the size and the two icon positions are always present and
// are zero unless set.
struct DiskImageLayout {
  std::optional<std::filesystem::path> background;
  std::optional<Position> window_position;
  Size window_size;
  Position app_position;
  Position applications_folder_position;
};

// How a Windows installer makes sure the web view runtime is there.
enum class WebViewInstallMode { download_bootstrapper, embed_bootstrapper, offline_installer, fixed_runtime, skip };

// By default the runtime is fetched through the download bootstrapper, silently; nothing in this
// struct ties `fixed_runtime_path` to a mode.
struct WebViewInstall {
  WebViewInstallMode mode = WebViewInstallMode::download_bootstrapper;
  bool silent = true;
  std::optional<std::filesystem::path> fixed_runtime_path;
};

struct WindowsInstallerBundle {
  std::optional<std::string> digest_algorithm;
  std::optional<std::string> certificate_thumbprint;
  std::optional<std::string> timestamp_url;
  bool timestamp_rfc3161 = false;
  WebViewInstall web_view_install;
  // Defaults to true, while RFC 3161 time-stamping defaults to false.
  bool allow_downgrades = true;
};

// Every target, a list of targets, or one named target.
struct AllTargets {
  // AllTargets holds no state, so any two compare equal; this lets whole BundleTargets values be
  // compared with ==.
  bool operator==(const AllTargets&) const = default;
};
using BundleTargets = std::variant<AllTargets, std::vector<std::string>, std::string>;

using BundleResources = std::variant<std::vector<std::string>, std::map<std::string, std::string>>;

// Its blocks are value-initialised from their member defaults, not from macos_bundle_defaults or
// rpm_bundle_defaults, so `rpm.release` starts empty and `macos.minimum_system_version` absent.
struct BundleSettings {
  bool active = false;
  // AllTargets is the variant's first alternative, so an unset target choice means every target.
  BundleTargets targets = AllTargets{};
  bool create_update_artifacts = false;
  bool use_local_tools_folder = false;
  std::string identifier;
  std::optional<std::string> publisher;
  std::vector<std::filesystem::path> icon_files;
  std::optional<BundleResources> resources;
  std::optional<std::string> copyright;
  std::optional<std::string> category;
  std::optional<std::string> short_description;
  std::optional<std::string> long_description;
  std::optional<std::vector<std::string>> external_binaries;
  DebianBundle debian;
  RpmBundle rpm;
  MacOsBundle macos;
  DiskImageLayout disk_image;
  WindowsInstallerBundle windows;
};

// The shell's defaults for the macOS and RPM blocks.
[[nodiscard]] MacOsBundle macos_bundle_defaults();
[[nodiscard]] RpmBundle rpm_bundle_defaults();

}  // namespace mervolt::shell
