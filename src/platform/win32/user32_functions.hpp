// user32 functions that older systems lack: the DPI calls and the
// undocumented window composition attribute behind the dark frame.
#pragma once

#include <windows.h>

#include "platform/win32/system_library.hpp"

namespace mervolt::platform::win32 {

// The block passed to SetWindowCompositionAttribute: attribute selects the setting, and data
// points at size bytes holding its value.
struct WindowCompositionAttributeData {
  DWORD attribute;
  PVOID data;
  SIZE_T size;
};

class User32Functions {
 public:
  using SetProcessDpiAwarenessContextFunction = BOOL WINAPI(DPI_AWARENESS_CONTEXT);
  using SetProcessDpiAwareFunction = BOOL WINAPI();
  using GetDpiForWindowFunction = UINT WINAPI(HWND);
  using AdjustWindowRectExForDpiFunction = BOOL WINAPI(LPRECT, DWORD, BOOL, DWORD, UINT);
  using SetWindowCompositionAttributeFunction = BOOL WINAPI(HWND, WindowCompositionAttributeData*);

  // user32 is found through GetModuleHandleW, so it is neither loaded nor freed here. Each pointer
  // is nullptr when this system lacks the export, so callers must check it before calling.
  User32Functions() {
    const HMODULE user32 = loaded_library(L"user32.dll");
    set_process_dpi_awareness_context =
        find_function<SetProcessDpiAwarenessContextFunction>(user32, "SetProcessDpiAwarenessContext");
    set_process_dpi_aware = find_function<SetProcessDpiAwareFunction>(user32, "SetProcessDPIAware");
    get_dpi_for_window = find_function<GetDpiForWindowFunction>(user32, "GetDpiForWindow");
    adjust_window_rect_ex_for_dpi =
        find_function<AdjustWindowRectExForDpiFunction>(user32, "AdjustWindowRectExForDpi");
    set_window_composition_attribute =
        find_function<SetWindowCompositionAttributeFunction>(user32, "SetWindowCompositionAttribute");
  }

  // The fields are public and set once here; callers read them directly instead of going through
  // methods.
  SetProcessDpiAwarenessContextFunction* set_process_dpi_awareness_context;
  SetProcessDpiAwareFunction* set_process_dpi_aware;
  GetDpiForWindowFunction* get_dpi_for_window;
  AdjustWindowRectExForDpiFunction* adjust_window_rect_ex_for_dpi;
  SetWindowCompositionAttributeFunction* set_window_composition_attribute;
};

}  // namespace mervolt::platform::win32
