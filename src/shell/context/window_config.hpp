// One window's configuration.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "platform/window.hpp"
#include "shell/text_formats/url.hpp"

namespace mervolt::shell {

// An application path is taken relative to the shell's own origin; a Url is an
// absolute external address.
using WindowUrl = std::variant<std::filesystem::path, Url>;

using Theme = platform::Theme;

// The first is a visible title bar; the others matter only on macOS.
enum class TitleBarStyle { visible, transparent, overlay };

// Sizes and positions in logical pixels. Each optional pair is applied only
// when both of its halves are present.
struct WindowConfig {
  std::string label;
  WindowUrl url;
  std::optional<std::string> user_agent;
  bool accepts_drops = true;
  bool centred = false;
  std::optional<double> x;
  std::optional<double> y;
  double width = 800.0;
  double height = 600.0;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title;
  bool fullscreen = false;
  bool takes_focus = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_top = false;
  bool content_protected = false;
  bool hidden_from_taskbar = false;
  std::optional<Theme> theme;
  TitleBarStyle title_bar_style = TitleBarStyle::visible;
  bool title_hidden = false;
  bool accepts_first_mouse = false;
  std::optional<std::string> tab_group_name;
  std::optional<std::string> extra_browser_arguments;
};

}  // namespace mervolt::shell
