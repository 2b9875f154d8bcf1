// The window's OLE drop target: dragged and dropped files become window
// events with their paths in UTF-8.
#pragma once

#include <ole2.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace mervolt::platform::win32 {

struct DropHandlers {
  std::function<void(std::vector<std::string>)> hover;
  std::function<void(std::vector<std::string>)> dropped;
  std::function<void()> cancelled;
};

// The CF_HDROP paths that `data` carries, in UTF-8; empty without any.
[[nodiscard]] std::vector<std::string> dropped_paths(IDataObject* data);

class DropTarget final : public IDropTarget {
 public:
  explicit DropTarget(DropHandlers handlers) : handlers_(std::move(handlers)) {}
  virtual ~DropTarget() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

 private:
  DropHandlers handlers_;
  std::atomic<ULONG> references_ = 1;
  bool carries_files_ = false;
};

}  // namespace mervolt::platform::win32
