// One top-level window, made from its options and reporting its events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/event_loop.hpp"
#include "shell/core/result.hpp"

namespace mervolt::platform {

enum class Theme { light, dark };

// RGBA, 4 bytes a pixel, rows from the top.
struct Icon {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct PhysicalPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// Sizes and positions in logical pixels; the backend scales them.
struct WindowOptions {
  std::string title;
  double width = 800.0;
  double height = 600.0;
  std::optional<double> x, y;
  std::optional<double> min_width, min_height;
  std::optional<double> max_width, max_height;
  bool centred = false;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool visible = true;
  bool takes_focus = true;
  bool fullscreen = false;
  bool maximized = false;
  bool transparent = false;
  bool always_on_top = false;
  bool content_protected = false;
  bool hidden_from_taskbar = false;
  bool accepts_drops = true;
  std::optional<Theme> theme;
  std::optional<Icon> icon;
};

// Every handler runs on the loop's thread. Handlers left empty are not called.
struct WindowEvents {
  // The user asked to close the window; the window stays until destroy().
  std::function<void()> close_requested;
  // The window is gone (after destroy() or after the system destroyed it).
  std::function<void()> destroyed;
  std::function<void(bool focused)> focus_changed;
  std::function<void(PhysicalSize)> resized;
  std::function<void(PhysicalPosition)> moved;
  std::function<void(double scale_factor, PhysicalSize)> scale_changed;
  std::function<void(std::vector<std::string> paths)> file_drop_hover;
  std::function<void(std::vector<std::string> paths)> file_dropped;
  std::function<void()> file_drop_cancelled;
  std::function<void(Theme)> theme_changed;
};

class Window {
 public:
  virtual ~Window() = default;

  // Destroys the native window; `destroyed` follows. Safe to call twice.
  virtual void destroy() = 0;

  [[nodiscard]] virtual double scale_factor() const = 0;
  [[nodiscard]] virtual PhysicalSize inner_size() const = 0;

  // Hands the window to the system's move drag, from the press of the first
  // mouse button that is still held. An error when no such press is held or
  // the window is not shown.
  virtual shell::Result<void> start_move_drag() = 0;

  // Maximises a restored window and restores a maximised one. An error when
  // the window cannot be maximised (fixed size, no maximise box, not shown) or
  // the system refuses.
  virtual shell::Result<void> toggle_maximized() = 0;
};

// Creates the window, sets its icon and drop target, and shows it (activated
// when it takes focus) if it is visible.
shell::Result<std::unique_ptr<Window>> create_window(EventLoop& loop, const WindowOptions& options,
                                                     WindowEvents events);

}  // namespace mervolt::platform
