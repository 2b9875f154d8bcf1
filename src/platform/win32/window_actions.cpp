// The window's own actions, asked for by the page: the system's move drag
// while the first mouse button is held, and the maximise toggle.
#include <string>
#include <utility>

#include "platform/win32/text.hpp"
#include "platform/win32/window.hpp"

namespace mervolt::platform::win32 {
namespace {

shell::Error action_error(std::string details) { return shell::Error{"WindowAction", std::move(details)}; }

// The state of the physical buttons, now: the press may have ended while the
// page's command was on its way. With swapped buttons the first (logical)
// button is the physical right one.
bool first_button_held() {
  const int first_button = GetSystemMetrics(SM_SWAPBUTTON) != 0 ? VK_RBUTTON : VK_LBUTTON;
  return (static_cast<unsigned short>(GetAsyncKeyState(first_button)) & 0x8000U) != 0;
}

}  // namespace

shell::Result<void> Win32Window::start_move_drag() {
  if (window_ == nullptr) {
    return action_error("the window is gone");
  }
  if (IsWindowVisible(window_) == FALSE) {
    return action_error("the window is not shown");
  }
  if (!first_button_held()) {
    return action_error("no press of the first mouse button is held on the window: there is nothing to drag with");
  }
  POINT cursor{};
  if (GetCursorPos(&cursor) == FALSE) {
    return last_error("WindowAction", "GetCursorPos failed");
  }
  // The web view holds the capture since the press; the move loop takes it.
  ReleaseCapture();
  // The system's own move loop, as for a press on the caption; it returns
  // once the button is released.
  SendMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION,
               MAKELPARAM(static_cast<WORD>(cursor.x), static_cast<WORD>(cursor.y)));
  return {};
}

shell::Result<void> Win32Window::toggle_maximized() {
  if (window_ == nullptr) {
    return action_error("the window is gone");
  }
  // Only such a window has a maximise box (window_styles.hpp).
  if (!options_.resizable || !options_.maximizable) {
    return action_error("the window cannot be maximised");
  }
  if (IsWindowVisible(window_) == FALSE) {
    return action_error("the window is not shown");
  }
  const bool was_maximised = IsZoomed(window_) != FALSE;
  ShowWindow(window_, was_maximised ? SW_RESTORE : SW_MAXIMIZE);
  if (window_ == nullptr || (IsZoomed(window_) != FALSE) == was_maximised) {
    return action_error(was_maximised ? "the system kept the window maximised" : "the system did not maximise the window");
  }
  return {};
}

}  // namespace mervolt::platform::win32
