// ntdll's version query, which unlike GetVersionEx does not depend on the
// manifest's supported-system list.
#pragma once

#include <windows.h>

#include "platform/win32/system_library.hpp"

namespace mervolt::platform::win32 {

class NtdllFunctions {
 public:
  using RtlGetVersionFunction = LONG WINAPI(OSVERSIONINFOW*);

  NtdllFunctions()
      : rtl_get_version_(find_function<RtlGetVersionFunction>(loaded_library(L"ntdll.dll"), "RtlGetVersion")) {}

  // The system's build number, 0 when it cannot be read.
  [[nodiscard]] DWORD build_number() const {
    if (rtl_get_version_ == nullptr) {
      return 0;
    }
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    return rtl_get_version_(&info) == 0 ? info.dwBuildNumber : 0;
  }

 private:
  RtlGetVersionFunction* rtl_get_version_;
};

}  // namespace mervolt::platform::win32
