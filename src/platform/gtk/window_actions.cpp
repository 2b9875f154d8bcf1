// The window's own actions, asked for by the page: a move drag from the press
// that is still held, and the maximise toggle.
#include <string>
#include <utility>

#include "platform/gtk/window.hpp"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace mervolt::platform::gtk {
namespace {

shell::Error action_error(std::string details) { return shell::Error{"WindowAction", std::move(details)}; }

// An X window manager may lack maximising (or be missing): it says so in its
// list of supported hints. Other display systems always maximise.
bool display_maximises(GtkWidget* widget) {
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_DISPLAY(gtk_widget_get_display(widget))) {
    GdkScreen* screen = gtk_widget_get_screen(widget);
    return gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_VERT")) &&
           gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_HORZ"));
  }
#endif
  return true;
}

// Asks the display now, not the last event: the press may have ended while
// the page's command was on its way.
bool first_button_held(GdkWindow* window) {
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr) {
    return false;
  }
  GdkModifierType state{};
  gdk_device_get_state(pointer, window, nullptr, &state);
  return (state & GDK_BUTTON1_MASK) != 0;
}

}  // namespace

shell::Result<void> GtkHostWindow::start_move_drag() {
  if (window_ == nullptr) {
    return action_error("the window is gone");
  }
  GdkWindow* surface = gtk_widget_get_window(window_);
  if (surface == nullptr || gtk_widget_get_mapped(window_) == FALSE) {
    return action_error("the window is not shown");
  }
  // Without the button held the window manager would carry the window along
  // until the next click.
  if (!last_press_ || last_press_->button != GDK_BUTTON_PRIMARY || !first_button_held(surface)) {
    return action_error("no press of the first mouse button is held on the window: there is nothing to drag with");
  }
  // From where the press was: the spot under the pointer stays under it, even
  // when the pointer moved on before the drag began.
  const Press press = *std::exchange(last_press_, std::nullopt);
  gtk_window_begin_move_drag(GTK_WINDOW(window_), GDK_BUTTON_PRIMARY, press.x_root, press.y_root, press.time);
  return {};
}

shell::Result<void> GtkHostWindow::toggle_maximized() {
  if (window_ == nullptr) {
    return action_error("the window is gone");
  }
  if (!maximizable_) {
    return action_error("the window cannot be maximised");
  }
  if (gtk_widget_get_visible(window_) == FALSE) {
    return action_error("the window is not shown");
  }
  if (!display_maximises(window_)) {
    return action_error("the window manager does not maximise windows");
  }
  GtkWindow* window = GTK_WINDOW(window_);
  if (gtk_window_is_maximized(window) != FALSE) {
    gtk_window_unmaximize(window);
  } else {
    gtk_window_maximize(window);
  }
  return {};
}

}  // namespace mervolt::platform::gtk
