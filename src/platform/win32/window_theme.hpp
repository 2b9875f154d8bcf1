// The window frame's light or dark look.
#pragma once

#include <windows.h>

#include <optional>

#include "platform/window.hpp"

namespace mervolt::platform::win32 {

// The first build whose frame can be dark (Windows 10 1809).
constexpr DWORD first_dark_frame_build = 17763;

// The configured theme, else dark when apps use dark mode and high contrast is
// off; always light before the first dark-frame build.
[[nodiscard]] Theme choose_theme(std::optional<Theme> configured);

// SetWindowTheme and the composition attribute; nothing before that build.
void apply_theme(HWND window, Theme theme);

}  // namespace mervolt::platform::win32
