// Functions looked up by name at run time, so that the program starts on
// systems that lack them. Each looked-up library has one wrapper built on this.
#pragma once

#include <windows.h>

namespace mervolt::platform::win32 {

// A library that this process keeps loaded anyway (kernel32, user32, ntdll).
[[nodiscard]] inline HMODULE loaded_library(const wchar_t* name) { return GetModuleHandleW(name); }

// The function `name` of `library` as `Function*`, or nullptr.
template <typename Function>
[[nodiscard]] Function* find_function(HMODULE library, const char* name) {
  if (library == nullptr) {
    return nullptr;
  }
  // Through the generic function type: GetProcAddress's own type says nothing.
  const auto generic = reinterpret_cast<void (*)()>(GetProcAddress(library, name));
  return reinterpret_cast<Function*>(generic);
}

// A library loaded for a lookup and freed with its owner.
class OwnedLibrary {
 public:
  explicit OwnedLibrary(const wchar_t* name)
      : module_(LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {}
  ~OwnedLibrary() {
    if (module_ != nullptr) {
      FreeLibrary(module_);
    }
  }
  OwnedLibrary(const OwnedLibrary&) = delete;
  OwnedLibrary& operator=(const OwnedLibrary&) = delete;

  [[nodiscard]] HMODULE get() const { return module_; }

 private:
  HMODULE module_;
};

}  // namespace mervolt::platform::win32
