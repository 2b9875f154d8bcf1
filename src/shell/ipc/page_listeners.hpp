// The shell's own record of the listeners that each window's page registered
// through the Event module, so that the shell knows at once whether a page
// hears an event (the close request above all) without asking the page, whose
// script thread may be busy for a long time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mervolt::shell::ipc {

struct PageListener {
  // The page's handler (a callback id); unlisten names the listener by it.
  std::uint32_t id = 0;
  std::string event;
  // Whose events it hears: one window's, or every window's when absent.
  std::optional<std::string> window_label;
};

// Main thread only: changed as the window's messages arrive, in their order.
class PageListeners {
 public:
  void add(std::string_view window, PageListener listener);
  void remove(std::string_view window, std::uint32_t id);
  // The window's document went (a new one loaded, or the window closed).
  void forget(std::string_view window);

  // Whether emitting `event` to `window` reaches a listener of its page.
  [[nodiscard]] bool hears(std::string_view window, std::string_view event) const;

 private:
  std::map<std::string, std::vector<PageListener>, std::less<>> windows_;
};

}  // namespace mervolt::shell::ipc
