/*
 * Receives files dragged onto a window through OLE's IDropTarget. Each drag's data object is read
 * as a CF_HDROP list and converted to narrow strings for the hover, cancelled and dropped
 * handlers. DragEnter decides once whether the drag carries files, DragOver and DragLeave reuse
 * that flag, and Drop reads the list afresh. The object counts its own references and deletes
 * itself at zero.
 */
#include "platform/win32/drop_target.hpp"

#include <shellapi.h>

#include <memory>

#include "platform/win32/text.hpp"

namespace mervolt::platform::win32 {
namespace {

// These deleters let unique_ptr release the medium and unlock the memory on every return path.
struct StorageRelease {
  void operator()(STGMEDIUM* medium) const { ReleaseStgMedium(medium); }
};

struct GlobalUnlock {
  void operator()(void* memory) const { ::GlobalUnlock(memory); }
};

std::vector<std::string> paths_of(HDROP drop) {
  std::vector<std::string> paths;
  // Index 0xFFFFFFFF asks DragQueryFileW for the number of files.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT index = 0; index < count; ++index) {
    const UINT length = DragQueryFileW(drop, index, nullptr, 0);
    // The length excludes the terminator, so one extra slot is given for it and then cut off by
    // resize.
    std::wstring path(length + 1, L'\0');
    DragQueryFileW(drop, index, path.data(), length + 1);
    path.resize(length);
    paths.push_back(narrow(path));
  }
  return paths;
}

}  // namespace

std::vector<std::string> dropped_paths(IDataObject* data) {
  if (data == nullptr) {
    return {};
  }
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&format, &medium))) {
    return {};
  }
  // The medium is owned only once GetData succeeded, and is released on every later return.
  const std::unique_ptr<STGMEDIUM, StorageRelease> owned{&medium};
  void* locked = GlobalLock(medium.hGlobal);
  if (locked == nullptr) {
    return {};
  }
  // Declared after owned, so it is destroyed first: the memory is unlocked before ReleaseStgMedium
  // runs.
  const std::unique_ptr<void, GlobalUnlock> unlock{medium.hGlobal};
  return paths_of(static_cast<HDROP>(locked));
}

HRESULT STDMETHODCALLTYPE DropTarget::QueryInterface(REFIID id, void** object) {
  if (object == nullptr) {
    return E_POINTER;
  }
  if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropTarget)) {
    *object = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE DropTarget::AddRef() { return ++references_; }

ULONG STDMETHODCALLTYPE DropTarget::Release() {
  const ULONG left = --references_;
  if (left == 0) {
    // Nothing of the object is touched after the delete: the returned count is a local.
    delete this;
  }
  return left;
}

HRESULT STDMETHODCALLTYPE DropTarget::DragEnter(IDataObject* data, DWORD /*keys*/, POINTL /*point*/,
                                                DWORD* effect) {
  std::vector<std::string> paths = dropped_paths(data);
  // An empty list, or data without CF_HDROP, refuses the drag and is never reported to hover.
  carries_files_ = !paths.empty();
  if (effect != nullptr) {
    *effect = carries_files_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  if (carries_files_ && handlers_.hover) {
    handlers_.hover(std::move(paths));
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTarget::DragOver(DWORD /*keys*/, POINTL /*point*/, DWORD* effect) {
  if (effect != nullptr) {
    *effect = carries_files_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTarget::DragLeave() {
  // cancelled fires only for drags that hover reported, which keeps the two handlers paired.
  if (carries_files_ && handlers_.cancelled) {
    handlers_.cancelled();
  }
  carries_files_ = false;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTarget::Drop(IDataObject* data, DWORD /*keys*/, POINTL /*point*/, DWORD* effect) {
  std::vector<std::string> paths = dropped_paths(data);
  // Cleared before anything else, so a later drag starts without a stale flag.
  carries_files_ = false;
  if (effect != nullptr) {
    *effect = paths.empty() ? DROPEFFECT_NONE : DROPEFFECT_COPY;
  }
  if (!paths.empty() && handlers_.dropped) {
    handlers_.dropped(std::move(paths));
  }
  return S_OK;
}

}  // namespace mervolt::platform::win32
