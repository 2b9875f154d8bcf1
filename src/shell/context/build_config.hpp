// Build settings: where the page comes from during development and in a build.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "shell/context/window_config.hpp"

namespace mervolt::shell {

// A window URL, or a list of files that make up the page.
using AppUrl = std::variant<WindowUrl, std::vector<std::filesystem::path>>;

struct BuildSettings {
  std::optional<std::string> runner;
  AppUrl development_address;
  // A path here (not a URL) makes the window open the shell's own origin.
  AppUrl distribution_folder;
  std::optional<std::string> before_development_command;
  std::optional<std::string> before_build_command;
  std::optional<std::string> before_bundle_command;
  std::optional<std::vector<std::string>> features;
  // Whether the shell's API script is injected into the page.
  bool global_api_object = false;
};

}  // namespace mervolt::shell
