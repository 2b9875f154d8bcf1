// Process DPI awareness, a window's DPI, and logical-to-physical sizes.
#pragma once

#include <windows.h>

#include <cstdint>

namespace mervolt::platform::win32 {

constexpr UINT base_dpi = 96;

// Per-monitor awareness through the best function the system has:
// SetProcessDpiAwarenessContext (v2, then v1), SetProcessDpiAwareness of
// shcore, SetProcessDPIAware.
void make_process_dpi_aware();

// GetDpiForWindow, else the monitor's DPI, else the device context's, else 96.
[[nodiscard]] UINT window_dpi(HWND window);

[[nodiscard]] inline double scale_factor_of(UINT dpi) { return static_cast<double>(dpi) / base_dpi; }

// logical * scale, to the nearest integer with halves away from zero,
// saturated to 0..4294967295.
[[nodiscard]] std::uint32_t to_physical(double logical, double scale_factor);

// The outer size of a window with these styles around `inner` client pixels.
[[nodiscard]] SIZE outer_size(SIZE inner, DWORD style, DWORD ex_style, UINT dpi);

}  // namespace mervolt::platform::win32
