// UTF-8 <-> UTF-16 for the wide Win32 calls, and the system's error texts.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "shell/core/result.hpp"

namespace mervolt::platform::win32 {

[[nodiscard]] std::wstring widen(std::string_view text);
[[nodiscard]] std::string narrow(std::wstring_view text);

// "os error N: <system text>" for a Win32 error code.
[[nodiscard]] std::string system_error_text(DWORD code);

// "HRESULT 0x80070002: <system text>".
[[nodiscard]] std::string hresult_text(HRESULT result);

[[nodiscard]] shell::Error last_error(std::string kind, std::string_view what);

}  // namespace mervolt::platform::win32
