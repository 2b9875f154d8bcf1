// shcore, the DPI functions of Windows 8.1, loaded when needed.
#pragma once

#include <windows.h>

#include "platform/win32/system_library.hpp"

namespace mervolt::platform::win32 {

class ShcoreFunctions {
 public:
  // The values of PROCESS_DPI_AWARENESS and MONITOR_DPI_TYPE that we use.
  static constexpr int process_per_monitor_dpi_aware = 2;
  static constexpr int monitor_effective_dpi = 0;

  using SetProcessDpiAwarenessFunction = HRESULT WINAPI(int);
  using GetDpiForMonitorFunction = HRESULT WINAPI(HMONITOR, int, UINT*, UINT*);

  ShcoreFunctions()
      : library_(L"shcore.dll"),
        set_process_dpi_awareness(
            find_function<SetProcessDpiAwarenessFunction>(library_.get(), "SetProcessDpiAwareness")),
        get_dpi_for_monitor(find_function<GetDpiForMonitorFunction>(library_.get(), "GetDpiForMonitor")) {}

 private:
  OwnedLibrary library_;

 public:
  SetProcessDpiAwarenessFunction* set_process_dpi_awareness;
  GetDpiForMonitorFunction* get_dpi_for_monitor;
};

}  // namespace mervolt::platform::win32
