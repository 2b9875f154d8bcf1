// kernel32 functions that older systems lack.
#pragma once

#include <windows.h>

#include "platform/win32/system_library.hpp"

namespace mervolt::platform::win32 {

class Kernel32Functions {
 public:
  using SetThreadDescriptionFunction = HRESULT WINAPI(HANDLE, PCWSTR);

  Kernel32Functions()
      : set_thread_description_(find_function<SetThreadDescriptionFunction>(
            loaded_library(L"kernel32.dll"), "SetThreadDescription")) {}

  // False where the system has no thread descriptions.
  bool set_thread_description(HANDLE thread, const wchar_t* description) const {
    return set_thread_description_ != nullptr && SUCCEEDED(set_thread_description_(thread, description));
  }

 private:
  SetThreadDescriptionFunction* set_thread_description_;
};

}  // namespace mervolt::platform::win32
