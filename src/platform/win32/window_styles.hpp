// The main window's class and styles.
#pragma once

#include <windows.h>

#include "platform/window.hpp"

namespace mervolt::platform::win32 {

inline constexpr wchar_t window_class_name[] = L"Window Class";
inline constexpr UINT window_class_style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;

// Caption, system menu and clipping always; the boxes and the sizing border
// as the options say (a maximise box only on a resizable window).
[[nodiscard]] constexpr DWORD window_style(const WindowOptions& options) {
  DWORD style = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_CAPTION;
  if (options.resizable) {
    style |= WS_SIZEBOX;
    if (options.maximizable) {
      style |= WS_MAXIMIZEBOX;
    }
  }
  if (options.minimizable) {
    style |= WS_MINIMIZEBOX;
  }
  return style;
}

[[nodiscard]] constexpr DWORD window_ex_style(const WindowOptions& options) {
  DWORD style = WS_EX_ACCEPTFILES | WS_EX_WINDOWEDGE;
  style |= options.hidden_from_taskbar ? WS_EX_TOOLWINDOW : WS_EX_APPWINDOW;
  if (options.always_on_top) {
    style |= WS_EX_TOPMOST;
  }
  return style;
}

}  // namespace mervolt::platform::win32
