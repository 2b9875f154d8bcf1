/*
 * Builds the web engine's settings from the system. web_view_environment combines the profile
 * folder under local application data, the user's UI language and the browser arguments.
 */
#include "platform/win32/web_view_environment.hpp"

// clang-format off
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
// clang-format on

#include <array>

#include "platform/win32/text.hpp"

namespace mervolt::platform::win32 {
namespace {

// LCIDToLocaleName's buffer, in UTF-16 units.
constexpr int locale_name_units = 32;

}  // namespace

std::wstring user_ui_language() {
  std::array<wchar_t, locale_name_units> name{};
  const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
  const int length = LCIDToLocaleName(locale, name.data(), locale_name_units, LOCALE_ALLOW_NEUTRAL_NAMES);
  // The returned length counts the terminator, so "en-US" gives 6 and a string of 5. A failure
  // returns 0 and yields an empty name.
  return length > 1 ? std::wstring{name.data(), static_cast<std::size_t>(length - 1)} : std::wstring{};
}

std::optional<std::wstring> local_app_data_folder() {
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path);
  std::optional<std::wstring> folder;
  if (SUCCEEDED(result) && path != nullptr) {
    folder = std::wstring{path};
  }
  // The buffer is freed whether or not the lookup succeeded; CoTaskMemFree accepts nullptr.
  CoTaskMemFree(path);
  return folder;
}

WebViewEnvironment web_view_environment(std::string_view profile_name,
                                        const std::optional<std::string>& extra_browser_arguments) {
  WebViewEnvironment environment;
  if (auto base = local_app_data_folder()) {
    // For example, a base of "D:\Data" and the profile "app" give "D:\Data\app". Without the base
    // folder, profile_folder stays empty.
    environment.profile_folder = *base + L"\\" + widen(profile_name);
  }
  environment.language = user_ui_language();
  // Given arguments replace the defaults entirely rather than adding to them.
  environment.browser_arguments =
      extra_browser_arguments ? widen(*extra_browser_arguments) : std::wstring{default_browser_arguments};
  return environment;
}

}  // namespace mervolt::platform::win32
