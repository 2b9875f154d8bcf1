/*
 * Sets the process's DPI awareness and reads a window's DPI, each through the newest function that
 * User32Functions or ShcoreFunctions offers. Those two are built afresh in every call, and each
 * member is checked against null before use, falling back to older ones step by step. to_physical
 * turns a logical length into saturated whole pixels. outer_size grows a client size by the frame
 * of the given styles.
 */
#include "platform/win32/dpi.hpp"

#include <cmath>
#include <limits>

#include "platform/win32/shcore_functions.hpp"
#include "platform/win32/user32_functions.hpp"

namespace mervolt::platform::win32 {

void make_process_dpi_aware() {
  const User32Functions user32;
  if (user32.set_process_dpi_awareness_context != nullptr) {
    // If per-monitor v2 is refused, v1 is tried. The function returns either way, so shcore is
    // never tried while the context function exists.
    if (user32.set_process_dpi_awareness_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) == FALSE) {
      user32.set_process_dpi_awareness_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
    }
    return;
  }
  const ShcoreFunctions shcore;
  if (shcore.set_process_dpi_awareness != nullptr) {
    shcore.set_process_dpi_awareness(ShcoreFunctions::process_per_monitor_dpi_aware);
    return;
  }
  // Last resort: system-wide awareness, not per monitor.
  if (user32.set_process_dpi_aware != nullptr) {
    user32.set_process_dpi_aware();
  }
}

UINT window_dpi(HWND window) {
  const User32Functions user32;
  if (user32.get_dpi_for_window != nullptr) {
    return user32.get_dpi_for_window(window);
  }
  const ShcoreFunctions shcore;
  if (shcore.get_dpi_for_monitor != nullptr) {
    UINT dpi_x = 0;
    UINT dpi_y = 0;
    // MONITOR_DEFAULTTONEAREST yields a monitor even for a window that lies off every screen.
    const HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    if (SUCCEEDED(shcore.get_dpi_for_monitor(monitor, ShcoreFunctions::monitor_effective_dpi, &dpi_x, &dpi_y))) {
      return dpi_x;
    }
  }
  // A process that is not DPI aware is shown 96 anyway, so the device context is not consulted.
  if (IsProcessDPIAware() == FALSE) {
    return base_dpi;
  }
  const HDC device = GetDC(window);
  const int dpi = device != nullptr ? GetDeviceCaps(device, LOGPIXELSX) : 0;
  if (device != nullptr) {
    ReleaseDC(window, device);
  }
  // A missing context or a non-positive reading falls back to 96.
  return dpi > 0 ? static_cast<UINT>(dpi) : base_dpi;
}

std::uint32_t to_physical(double logical, double scale_factor) {
  const double physical = std::round(logical * scale_factor);
  constexpr auto most = static_cast<double>(std::numeric_limits<std::uint32_t>::max());
  // Example: 100.5 at 1.5 gives 150.75, rounded to 151. A negative product gives 0, and NaN fails
  // the comparison and also gives 0.
  if (!(physical > 0.0)) {  // also NaN
    return 0;
  }
  // Example: 3e9 at 2.0 gives 6e9, which saturates to 4294967295.
  return physical >= most ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(physical);
}

SIZE outer_size(SIZE inner, DWORD style, DWORD ex_style, UINT dpi) {
  // The rect starts at 0,0, so after adjustment its extents are the outer width and height.
  RECT rect{0, 0, inner.cx, inner.cy};
  const User32Functions user32;
  if (user32.adjust_window_rect_ex_for_dpi != nullptr) {
    user32.adjust_window_rect_ex_for_dpi(&rect, style, FALSE, ex_style, dpi);
  } else {
    AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  }
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace mervolt::platform::win32
