// What the web engine's environment is made with: the profile folder, the UI
// language and the browser arguments.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mervolt::platform::win32 {

inline constexpr std::wstring_view default_browser_arguments =
    L"--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";

struct WebViewEnvironment {
  std::optional<std::wstring> profile_folder;  // absent: the engine's own default
  std::wstring language;                       // empty when the system names none
  std::wstring browser_arguments;
};

// The profile folder is `profile_name` directly under the user's local
// application-data folder.
[[nodiscard]] WebViewEnvironment web_view_environment(std::string_view profile_name,
                                                      const std::optional<std::string>& extra_browser_arguments);

// The user's UI language as a locale name ("en-US"), neutral names allowed.
[[nodiscard]] std::wstring user_ui_language();

[[nodiscard]] std::optional<std::wstring> local_app_data_folder();

}  // namespace mervolt::platform::win32
