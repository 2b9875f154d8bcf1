/*
 * Picks the frame's light or dark look and applies it. choose_theme honours a configured theme;
 * otherwise it follows the user's app setting in the registry unless high contrast is on. Both
 * functions read the build number on each call and do nothing dark before the first dark-frame
 * build.
 */
#include "platform/win32/window_theme.hpp"

#include <uxtheme.h>

#include "platform/win32/ntdll_functions.hpp"
#include "platform/win32/user32_functions.hpp"

namespace mervolt::platform::win32 {
namespace {

// WCA_USEDARKMODECOLORS of SetWindowCompositionAttribute.
constexpr DWORD use_dark_mode_colors_attribute = 26;

bool dark_frame_possible() { return NtdllFunctions{}.build_number() >= first_dark_frame_build; }

bool apps_use_dark_mode() {
  // Starts at 1, so a missing or unreadable value counts as light.
  DWORD light = 1;
  DWORD size = sizeof light;
  const LSTATUS status =
      RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                   L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
  return status == ERROR_SUCCESS && light == 0;
}

bool high_contrast_on() {
  HIGHCONTRASTW contrast{};
  contrast.cbSize = sizeof contrast;
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) != FALSE &&
         (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

}  // namespace

Theme choose_theme(std::optional<Theme> configured) {
  // On older builds, even a configured dark theme gives light.
  if (!dark_frame_possible()) {
    return Theme::light;
  }
  if (configured) {
    return *configured;
  }
  return apps_use_dark_mode() && !high_contrast_on() ? Theme::dark : Theme::light;
}

void apply_theme(HWND window, Theme theme) {
  if (!dark_frame_possible()) {
    return;
  }
  const bool dark = theme == Theme::dark;
  SetWindowTheme(window, dark ? L"DarkMode_Explorer" : L"", nullptr);
  const User32Functions user32;
  // When the pointer is null, only SetWindowTheme is applied.
  if (user32.set_window_composition_attribute != nullptr) {
    BOOL dark_colors = dark ? TRUE : FALSE;
    WindowCompositionAttributeData data{use_dark_mode_colors_attribute, &dark_colors, sizeof dark_colors};
    user32.set_window_composition_attribute(window, &data);
  }
}

}  // namespace mervolt::platform::win32
