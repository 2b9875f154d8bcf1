/*
 * Turns a window configuration into the platform's window options: most fields are copied as they
 * stand, while the position, minimum size and maximum size pass only as whole pairs.
 */
#include "shell/app/window_options.hpp"

namespace mervolt::shell {

namespace {

// Copies both values or neither: with x set and y missing, for example, the outputs keep what a
// fresh WindowOptions holds.
void set_pair(const std::optional<double>& first, const std::optional<double>& second,
              std::optional<double>& first_out, std::optional<double>& second_out) {
  if (first && second) {
    first_out = first;
    second_out = second;
  }
}

}  // namespace

platform::WindowOptions window_options(const WindowConfig& config, const std::optional<platform::Icon>& icon) {
  platform::WindowOptions options;
  options.title = config.title;
  options.width = config.width;
  options.height = config.height;
  set_pair(config.x, config.y, options.x, options.y);
  set_pair(config.min_width, config.min_height, options.min_width, options.min_height);
  set_pair(config.max_width, config.max_height, options.max_width, options.max_height);
  options.centred = config.centred;
  options.resizable = config.resizable;
  options.maximizable = config.maximizable;
  options.minimizable = config.minimizable;
  options.closable = config.closable;
  options.decorations = config.decorations;
  options.visible = config.visible;
  options.takes_focus = config.takes_focus;
  options.fullscreen = config.fullscreen;
  options.maximized = config.maximized;
  options.transparent = config.transparent;
  options.always_on_top = config.always_on_top;
  options.content_protected = config.content_protected;
  options.hidden_from_taskbar = config.hidden_from_taskbar;
  options.accepts_drops = config.accepts_drops;
  options.theme = config.theme;
  // The icon comes from the caller rather than from the configuration.
  options.icon = icon;
  return options;
}

}  // namespace mervolt::shell
