// The top-level window: class registration, creation with the exact styles,
// DPI, theme, icon, size, drop target and the window procedure.
#pragma once

#include <windows.h>

#include <optional>

#include "platform/win32/drop_target.hpp"
#include "platform/win32/event_loop.hpp"
#include "platform/win32/window_icon.hpp"
#include "platform/window.hpp"

namespace mervolt::platform::win32 {

// Owns one native window and what is tied to it: the small icon, the drop target and the theme
// last shown. Copies are deleted so that this ownership stays single.
class Win32Window final : public Window {
 public:
  Win32Window(Win32EventLoop& loop, const WindowOptions& options, WindowEvents events);
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Kept apart from the constructor so that a failure in making the native window comes back as an
  // error. Until it succeeds, window_ stays nullptr and the actions report the window as gone.
  shell::Result<void> create();

  void destroy() override;
  [[nodiscard]] double scale_factor() const override { return scale_factor_; }
  [[nodiscard]] PhysicalSize inner_size() const override;
  shell::Result<void> start_move_drag() override;
  shell::Result<void> toggle_maximized() override;

  [[nodiscard]] HWND handle() const { return window_; }
  [[nodiscard]] Win32EventLoop& loop() const { return loop_; }

 private:
  // Static because the system calls a plain function with the handle; handle_message is the part
  // that runs for this object.
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);

  shell::Result<void> create_native_window();
  void register_touch() const;
  void set_icons();
  void apply_inner_size(PhysicalSize size, UINT dpi, const RECT* placement);
  shell::Result<void> register_drop_target();
  void show() const;

  void on_dpi_changed(UINT dpi, const RECT& suggested);
  void on_settings_changed();

  Win32EventLoop& loop_;
  WindowOptions options_;
  WindowEvents events_;
  HWND window_ = nullptr;
  // Starts at 1.0, which is what scale_factor() returns until something updates it.
  double scale_factor_ = 1.0;
  std::optional<Theme> shown_theme_;
  // Destroyed with DestroyIcon when it is replaced or when this object goes.
  IconHandle small_icon_;
  DropTarget* drop_target_ = nullptr;
  bool ole_initialised_ = false;
};

}  // namespace mervolt::platform::win32
