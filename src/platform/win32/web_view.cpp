// The web view of the Win32 backend. The web engine's runtime and its loader
// are not part of this build, so creation prepares the environment and then
// ends as the loader does on a machine without the runtime: the run fails
// with HRESULT 0x80070002 and the window is released by its owner.
#include "platform/web_view.hpp"

#include <windows.h>

#include <string>

#include "platform/win32/web_view_environment.hpp"
#include "platform/win32/text.hpp"
#include "platform/win32/window.hpp"

namespace mervolt::platform {
namespace {

// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND): no runtime installed.
constexpr HRESULT runtime_not_found = static_cast<HRESULT>(0x80070002L);

constexpr char loader_debug_line[] =
    "WebView2: Failed to find an installed WebView2 runtime or non-stable Microsoft Edge installation.\n";

// What the loader gives back for an environment with these settings.
HRESULT create_environment(const win32::WebViewEnvironment& /*environment*/) {
  OutputDebugStringA(loader_debug_line);
  return runtime_not_found;
}

}  // namespace

std::string custom_scheme_origin(std::string_view scheme, std::string_view host, bool use_http_scheme) {
  std::string origin = use_http_scheme ? "http://" : "https://";
  origin += scheme;
  origin += '.';
  origin += host;
  return origin;
}

shell::Result<std::unique_ptr<WebView>> create_web_view(Window& window, const WebViewOptions& options,
                                                        WebViewHandlers /*handlers*/) {
  if (dynamic_cast<win32::Win32Window*>(&window) == nullptr) {
    return shell::Error{"WebviewCreation", "the host window is not a Win32 window"};
  }
  const win32::WebViewEnvironment environment =
      win32::web_view_environment(options.profile_name, options.extra_browser_arguments);
  const HRESULT result = create_environment(environment);
  return shell::Error{"WebviewCreation", win32::hresult_text(result)};
}

}  // namespace mervolt::platform
