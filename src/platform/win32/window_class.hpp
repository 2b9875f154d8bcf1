// Window class registration shared by the loop's window and the main window.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/text.hpp"
#include "shell/core/result.hpp"

namespace mervolt::platform::win32 {

// A class registered before (by an earlier window of this process) is fine.
inline shell::Result<void> register_window_class(const WNDCLASSEXW& window_class, std::string error_kind) {
  if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return last_error(std::move(error_kind), "RegisterClassExW failed");
  }
  return {};
}

}  // namespace mervolt::platform::win32
