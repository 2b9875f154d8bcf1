/*
 * Builds the shell's default macOS and RPM blocks: minimum system version "10.13" with hardened
 * runtime, and RPM release "1".
 */
#include "shell/context/bundle_config.hpp"

namespace mervolt::shell {

MacOsBundle macos_bundle_defaults() {
  MacOsBundle block;
  block.minimum_system_version = "10.13";
  block.hardened_runtime = true;
  return block;
}

RpmBundle rpm_bundle_defaults() {
  RpmBundle block;
  block.release = "1";
  return block;
}

}  // namespace mervolt::shell
