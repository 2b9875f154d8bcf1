/*
 * Builds and runs the application's main window. create() registers the class, creates the window
 * hidden with this object as its creation data, and then sets touch, scale, theme, icons, client
 * size, drop target and visibility. window_procedure binds the window handle to this object at
 * WM_NCCREATE and unbinds it at WM_NCDESTROY. handle_message turns system messages into
 * WindowEvents, each called through the loop's run_handler so exceptions wait for run(). DPI and
 * settings changes keep the logical size and the followed theme current.
 */
#include "platform/win32/window.hpp"

#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "platform/win32/dpi.hpp"
#include "platform/win32/text.hpp"
#include "platform/win32/window_class.hpp"
#include "platform/win32/window_styles.hpp"
#include "platform/win32/window_theme.hpp"

namespace mervolt::platform::win32 {
namespace {

// Class style and name come from the shared window style definitions; the caller supplies the
// procedure.
shell::Result<void> register_main_window_class(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = window_class_style;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.lpszClassName = window_class_name;
  // No class icons, cursor or background brush: the web view paints it all.
  return register_window_class(window_class, "WindowCreation");
}

PhysicalSize logical_to_physical(double width, double height, double scale) {
  // Both dimensions use the same scale factor.
  return PhysicalSize{to_physical(width, scale), to_physical(height, scale)};
}

// Clamps instead of wrapping, so 3000000000 becomes 2147483647 rather than a negative LONG.
LONG as_long(std::uint32_t value) {
  return value > static_cast<std::uint32_t>(std::numeric_limits<LONG>::max())
             ? std::numeric_limits<LONG>::max()
             : static_cast<LONG>(value);
}

std::string hresult_details(std::string_view what, HRESULT result) {
  return std::string{what} + ": " + hresult_text(result);
}

}  // namespace

// Only stores its inputs: no native window exists until create() succeeds.
Win32Window::Win32Window(Win32EventLoop& loop, const WindowOptions& options, WindowEvents events)
    : loop_(loop), options_(options), events_(std::move(events)) {}

// Events are cleared first, so the WM_DESTROY that destroy() triggers calls back into no owner.
// The drop target is released only after WM_DESTROY has revoked it, and OLE is shut down last
// because revoking needs it.
Win32Window::~Win32Window() {
  // Nobody listens any more: the owner is going away.
  events_ = WindowEvents{};
  destroy();
  if (drop_target_ != nullptr) {
    drop_target_->Release();
  }
  if (ole_initialised_) {
    OleUninitialize();
  }
}

// When a step fails, the window made so far stays, and the destructor cleans it up.
shell::Result<void> Win32Window::create() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (auto registered = register_main_window_class(instance, window_procedure); !registered) {
    return registered;
  }
  if (auto made = create_native_window(); !made) {
    return made;
  }
  register_touch();
  // The DPI can only be read from an existing window, so scaling is set after creation.
  const UINT dpi = window_dpi(window_);
  scale_factor_ = scale_factor_of(dpi);
  const Theme theme = choose_theme(options_.theme);
  apply_theme(window_, theme);
  shown_theme_ = theme;
  set_icons();
  // The requested size is a client size in logical units. A null placement keeps the default
  // position.
  apply_inner_size(logical_to_physical(options_.width, options_.height, scale_factor_), dpi, nullptr);
  if (options_.accepts_drops) {
    if (auto registered = register_drop_target(); !registered) {
      return registered;
    }
  }
  if (options_.visible) {
    show();
  }
  return {};
}

shell::Result<void> Win32Window::create_native_window() {
  const std::wstring title = widen(options_.title);
  // Hidden at first; shown at the end of creation.
  window_ = CreateWindowExW(window_ex_style(options_), window_class_name, title.c_str(), window_style(options_),
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                            GetModuleHandleW(nullptr), this);
  if (window_ == nullptr || IsWindow(window_) == FALSE) {
    // WM_NCCREATE may already have set window_ even when creation failed, so it is cleared here.
    window_ = nullptr;
    return last_error("WindowCreation", "CreateWindowExW made no window");
  }
  return {};
}

void Win32Window::register_touch() const {
  // Touch is only registered when a digitizer reports that it is ready.
  if ((GetSystemMetrics(SM_DIGITIZER) & NID_READY) != 0) {
    RegisterTouchWindow(window_, TWF_WANTPALM);
  }
}

void Win32Window::set_icons() {
  if (options_.icon) {
    // small_icon_ keeps the icon, so the handle given to the window stays valid while the window
    // uses it.
    small_icon_ = create_icon(*options_.icon);
  }
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_.get()));
  // An lparam of 0 removes any large icon.
  SendMessageW(window_, WM_SETICON, ICON_BIG, 0);
}

void Win32Window::apply_inner_size(PhysicalSize size, UINT dpi, const RECT* placement) {
  // The client size grows to the outer size for this style, extended style and DPI.
  const SIZE outer = outer_size(SIZE{as_long(size.width), as_long(size.height)}, window_style(options_),
                                window_ex_style(options_), dpi);
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  int x = 0;
  int y = 0;
  if (placement != nullptr) {
    x = placement->left;
    y = placement->top;
  } else {
    flags |= SWP_NOMOVE;
  }
  SetWindowPos(window_, nullptr, x, y, outer.cx, outer.cy, flags);
}

shell::Result<void> Win32Window::register_drop_target() {
  const HRESULT initialised = OleInitialize(nullptr);
  // Any failing HRESULT ends here, and ole_initialised_ stays false so no uninitialise call
  // follows.
  if (initialised == RPC_E_CHANGED_MODE || initialised == OLE_E_WRONGCOMPOBJ || FAILED(initialised)) {
    return shell::Error{"WindowCreation", hresult_details("OleInitialize failed", initialised)};
  }
  ole_initialised_ = true;  // S_OK and S_FALSE both want their OleUninitialize
  DropHandlers handlers;
  // Each handler goes through run_handler, so an exception from the owner's event is kept for
  // run() instead of crossing OLE's frames.
  handlers.hover = [this](std::vector<std::string> paths) {
    loop_.run_handler([&] {
      if (events_.file_drop_hover) {
        events_.file_drop_hover(std::move(paths));
      }
    });
  };
  handlers.dropped = [this](std::vector<std::string> paths) {
    loop_.run_handler([&] {
      if (events_.file_dropped) {
        events_.file_dropped(std::move(paths));
      }
    });
  };
  handlers.cancelled = [this] {
    loop_.run_handler([&] {
      if (events_.file_drop_cancelled) {
        events_.file_drop_cancelled();
      }
    });
  };
  // The target starts with one reference, which the destructor releases; RegisterDragDrop takes
  // its own.
  drop_target_ = new DropTarget(std::move(handlers));
  const HRESULT registered = RegisterDragDrop(window_, drop_target_);
  if (FAILED(registered)) {
    return shell::Error{"WindowCreation", hresult_details("RegisterDragDrop failed", registered)};
  }
  return {};
}

void Win32Window::show() const {
  // Without focus the window is shown but not activated, so the current foreground window keeps
  // the keyboard.
  if (!options_.takes_focus) {
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    return;
  }
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  SetFocus(window_);
}

// window_ is not cleared here: WM_NCDESTROY clears it during DestroyWindow.
void Win32Window::destroy() {
  if (window_ != nullptr) {
    DestroyWindow(window_);
  }
}

PhysicalSize Win32Window::inner_size() const {
  RECT client{};
  // Without a window the size is 0 by 0.
  if (window_ == nullptr || GetClientRect(window_, &client) == FALSE) {
    return {};
  }
  return PhysicalSize{static_cast<std::uint32_t>(client.right - client.left),
                      static_cast<std::uint32_t>(client.bottom - client.top)};
}

LRESULT CALLBACK Win32Window::window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // WM_NCCREATE is the first message that carries the creation data. Messages before it, and those
  // after WM_NCDESTROY, find no object and go to DefWindowProcW.
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    auto* self = static_cast<Win32Window*>(creation->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) {
    return DefWindowProcW(window, message, wparam, lparam);
  }
  return self->handle_message(message, wparam, lparam);
}

LRESULT Win32Window::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
  const HWND window = window_;
  switch (message) {
    case WM_CLOSE:
      // A request only: the owner decides whether the window goes.
      loop_.run_handler([&] {
        if (events_.close_requested) {
          events_.close_requested();
        }
      });
      // Returning without DefWindowProcW keeps the system from destroying the window.
      return 0;
    case WM_DESTROY:
      if (drop_target_ != nullptr) {
        // Revoked in WM_DESTROY, while the handle is still valid.
        RevokeDragDrop(window);
      }
      loop_.run_handler([&] {
        if (events_.destroyed) {
          events_.destroyed();
        }
      });
      return 0;
    case WM_NCDESTROY:
      // Later messages for the handle find no object, and a null window_ tells destroy() and
      // inner_size() that the window is gone.
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      window_ = nullptr;
      return DefWindowProcW(window, message, wparam, lparam);
    case WM_SIZE:
      loop_.run_handler([&] {
        if (events_.resized) {
          // The low and high words of lparam are the new client width and height.
          events_.resized(PhysicalSize{LOWORD(lparam), HIWORD(lparam)});
        }
      });
      return 0;
    case WM_MOVE:
      loop_.run_handler([&] {
        if (events_.moved) {
          // The words are signed, since positions left of or above the primary monitor are
          // negative; 0xFFF6 becomes -10.
          events_.moved(PhysicalPosition{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))});
        }
      });
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      loop_.run_handler([&] {
        if (events_.focus_changed) {
          events_.focus_changed(message == WM_SETFOCUS);
        }
      });
      return 0;
    case WM_DPICHANGED:
      // The new DPI is in the low word of wparam, and lparam points at the system's suggested
      // window rectangle.
      on_dpi_changed(LOWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_SETTINGCHANGE:
      on_settings_changed();
      // The message also goes on to DefWindowProcW.
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Keeps the logical size across monitors of different scaling.
void Win32Window::on_dpi_changed(UINT dpi, const RECT& suggested) {
  const double new_scale = scale_factor_of(dpi);
  // An unchanged scale needs neither an event nor a resize.
  if (std::abs(new_scale - scale_factor_) < std::numeric_limits<double>::epsilon()) {
    return;
  }
  const PhysicalSize old_size = inner_size();
  // For example, a 1500 by 900 client area at scale 1.5 is 1000 by 600 logical, which is then
  // converted at the new scale.
  const PhysicalSize new_size = logical_to_physical(old_size.width / scale_factor_,
                                                    old_size.height / scale_factor_, new_scale);
  scale_factor_ = new_scale;
  loop_.run_handler([&] {
    if (events_.scale_changed) {
      events_.scale_changed(new_scale, new_size);
    }
  });
  // The suggested rectangle's top-left corner is kept, but its size is replaced by the recomputed
  // one.
  apply_inner_size(new_size, dpi, &suggested);
}

void Win32Window::on_settings_changed() {
  // A theme fixed in the options stays; only a window that follows the system is re-themed.
  if (options_.theme) {
    return;
  }
  const Theme theme = choose_theme(std::nullopt);
  if (shown_theme_ == theme) {
    return;
  }
  shown_theme_ = theme;
  apply_theme(window_, theme);
  loop_.run_handler([&] {
    if (events_.theme_changed) {
      events_.theme_changed(theme);
    }
  });
}

}  // namespace mervolt::platform::win32

namespace mervolt::platform {

shell::Result<std::unique_ptr<Window>> create_window(EventLoop& loop, const WindowOptions& options,
                                                     WindowEvents events) {
  // The window needs the Win32 loop's run_handler, so any other loop is refused.
  auto* win32_loop = dynamic_cast<win32::Win32EventLoop*>(&loop);
  if (win32_loop == nullptr) {
    return shell::Error{"WindowCreation", "the event loop is not the Win32 loop"};
  }
  auto window = std::make_unique<win32::Win32Window>(*win32_loop, options, std::move(events));
  if (auto created = window->create(); !created) {
    return created.error();
  }
  return std::unique_ptr<Window>{std::move(window)};
}

}  // namespace mervolt::platform
