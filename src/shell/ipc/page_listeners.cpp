/*
 * Keeps each window's registered listeners in a map by window label: add appends, remove drops by
 * handler id, forget drops the whole window, and hears answers from those entries alone.
 */
#include "shell/ipc/page_listeners.hpp"

#include <algorithm>
#include <utility>

namespace mervolt::shell::ipc {

// Duplicates are kept: adding id 7 twice stores two entries, and remove erases both.
void PageListeners::add(std::string_view window, PageListener listener) {
  auto found = windows_.find(window);
  if (found == windows_.end()) {
    found = windows_.emplace(std::string(window), std::vector<PageListener>()).first;
  }
  found->second.push_back(std::move(listener));
}

void PageListeners::remove(std::string_view window, std::uint32_t id) {
  const auto found = windows_.find(window);
  if (found == windows_.end()) {
    return;
  }
  std::erase_if(found->second, [id](const PageListener& listener) { return listener.id == id; });
}

void PageListeners::forget(std::string_view window) {
  const auto found = windows_.find(window);
  if (found != windows_.end()) {
    windows_.erase(found);
  }
}

bool PageListeners::hears(std::string_view window, std::string_view event) const {
  const auto found = windows_.find(window);
  if (found == windows_.end()) {
    return false;
  }
  // The page's emit function lets a listener hear an event for its own
  // window or, without a window label, for any window.
  return std::any_of(found->second.begin(), found->second.end(), [&](const PageListener& listener) {
    // A listener labelled `other` but stored under `main` never matches, since lookup is by the
    // storing window.
    return listener.event == event && (!listener.window_label || *listener.window_label == window);
  });
}

}  // namespace mervolt::shell::ipc
