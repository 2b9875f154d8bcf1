/*
 * Puts a GTK toplevel behind platform::Window. The constructor applies the WindowOptions and
 * connects GTK signals with the object as user data. Static handlers then turn GTK events into
 * platform values (logical to physical pixels, theme settings to Theme, dropped URI lists to
 * paths) and pass them to the WindowEvents callbacks through emit. window_ carries an extra
 * reference and becomes null once the widget is destroyed, which show, destroy, scale_factor and
 * inner_size check. Drops run through drop_stage_ plus an idle check that tells a real leave from
 * the one sent just before a drop.
 */
#include "platform/gtk/window.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/gtk/gobject_ptr.hpp"

namespace mervolt::platform::gtk {

namespace {

// The only drop target offered, and the one asked for when fetching drag data, so only URI lists
// arrive.
constexpr const char* uri_list_target = "text/uri-list";

// Logical to physical pixels: nearest integer, halves away from zero,
// saturated to the 32-bit unsigned range.
std::uint32_t to_physical(double logical, double scale) {
  // For example, 101 logical at scale 2 gives 202, and 0.5 at scale 1 rounds to 1. Negative
  // results and NaN fail the test below and give 0, and anything at or above 4294967295 is clamped
  // to it.
  const double value = std::round(logical * scale);
  if (!(value > 0.0)) {
    return 0;
  }
  const auto top = static_cast<double>(std::numeric_limits<std::uint32_t>::max());
  return value >= top ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(value);
}

std::vector<std::string> paths_of(GtkSelectionData* data) {
  std::vector<std::string> paths;
  if (data == nullptr) {
    return paths;
  }
  gchar** uris = gtk_selection_data_get_uris(data);
  if (uris == nullptr) {
    return paths;
  }
  for (gchar** uri = uris; *uri != nullptr; ++uri) {
    // g_filename_from_uri fails for anything but a file: URI, and such entries are skipped, so a
    // dropped web link yields no path.
    GCharPtr path(g_filename_from_uri(*uri, nullptr, nullptr));
    if (path) {
      paths.emplace_back(path.get());
    }
  }
  g_strfreev(uris);
  return paths;
}

}  // namespace

GtkHostWindow::GtkHostWindow(GtkEventLoop& loop, const WindowOptions& options, WindowEvents events)
    : loop_(loop),
      events_(std::move(events)),
      window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      maximizable_(options.resizable && options.maximizable) {
  // The toplevel is owned by GTK's list of toplevels; we keep a reference so
  // the pointer stays valid until we let go of it.
  g_object_ref(window_);
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, options.title.c_str());
  gtk_window_set_default_size(window, static_cast<gint>(std::lround(options.width)),
                              static_cast<gint>(std::lround(options.height)));
  gtk_window_set_resizable(window, options.resizable ? TRUE : FALSE);
  gtk_window_set_decorated(window, options.decorations ? TRUE : FALSE);
  gtk_window_set_deletable(window, options.closable ? TRUE : FALSE);
  gtk_window_set_skip_taskbar_hint(window, options.hidden_from_taskbar ? TRUE : FALSE);
  gtk_window_set_keep_above(window, options.always_on_top ? TRUE : FALSE);
  gtk_window_set_accept_focus(window, options.takes_focus ? TRUE : FALSE);
  // Centring wins over an explicit position, and a position needs both x and y; with only one, GTK
  // places the window.
  if (options.centred) {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  } else if (options.x && options.y) {
    gtk_window_move(window, static_cast<gint>(std::lround(*options.x)),
                    static_cast<gint>(std::lround(*options.y)));
  }
  // A side left out becomes 0 in the minimum and gint max in the maximum. For example, max_width
  // 800 alone gives a maximum of 800 by 2147483647; a hint flag is set only for a group that has a
  // value.
  if (options.min_width || options.min_height || options.max_width || options.max_height) {
    GdkGeometry geometry{};
    int hints = 0;
    if (options.min_width || options.min_height) {
      geometry.min_width = static_cast<gint>(std::lround(options.min_width.value_or(0.0)));
      geometry.min_height = static_cast<gint>(std::lround(options.min_height.value_or(0.0)));
      hints |= GDK_HINT_MIN_SIZE;
    }
    if (options.max_width || options.max_height) {
      constexpr double unlimited = std::numeric_limits<gint>::max();
      geometry.max_width = static_cast<gint>(std::lround(options.max_width.value_or(unlimited)));
      geometry.max_height = static_cast<gint>(std::lround(options.max_height.value_or(unlimited)));
      hints |= GDK_HINT_MAX_SIZE;
    }
    gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
  }
  if (options.maximized) {
    gtk_window_maximize(window);
  }
  if (options.fullscreen) {
    gtk_window_fullscreen(window);
  }
  if (options.icon) {
    set_icon(*options.icon);
  }
  if (options.accepts_drops) {
    accept_drops();
  }
  // With an explicit theme, the prefer-dark setting is forced once and the window does not follow
  // the desktop. Without one, connect_signals watches the theme settings.
  follows_desktop_theme_ = !options.theme.has_value();
  settings_ = gtk_widget_get_settings(window_);
  if (options.theme) {
    g_object_set(settings_, "gtk-application-prefer-dark-theme",
                 *options.theme == Theme::dark ? TRUE : FALSE, nullptr);
  }
  theme_ = desktop_theme();
  connect_signals();
}

// settings_ is not the window widget, so disconnecting by data on window_ would not reach its
// handlers; they are removed one by one.
GtkHostWindow::~GtkHostWindow() {
  for (const gulong handler : settings_handlers_) {
    g_signal_handler_disconnect(settings_, handler);
  }
  if (drag_leave_source_ != 0) {
    g_source_remove(drag_leave_source_);
  }
  stop_following_presses();
  // Still set only if the widget was not destroyed yet. Handlers go before gtk_widget_destroy so
  // on_destroy does not run and emit destroyed from inside the destructor; then the constructor's
  // extra reference is dropped.
  if (window_ != nullptr) {
    GtkWidget* window = std::exchange(window_, nullptr);
    g_signal_handlers_disconnect_by_data(window, this);
    gtk_widget_destroy(window);
    g_object_unref(window);
  }
}

void GtkHostWindow::connect_signals() {
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(window_, "add", G_CALLBACK(on_child_added), this);
  g_signal_connect(window_, "remove", G_CALLBACK(on_child_removed), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(on_focus_in), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(on_focus_out), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(window_, "notify::scale-factor", G_CALLBACK(on_scale_factor), this);
  // These connect to the settings object, not the window, so their ids are kept for the
  // destructor.
  if (follows_desktop_theme_) {
    for (const char* setting : {"notify::gtk-theme-name", "notify::gtk-application-prefer-dark-theme"}) {
      settings_handlers_.push_back(g_signal_connect(settings_, setting, G_CALLBACK(on_theme_setting), this));
    }
  }
}

void GtkHostWindow::set_icon(const Icon& icon) {
  // Pixels must be packed 8-bit RGBA rows of width * 4 bytes; a 16 x 16 icon needs 1024 bytes. An
  // empty, short or oversized image is ignored without error, and the width limit keeps the row
  // stride within int.
  const std::size_t row = std::size_t{icon.width} * 4;
  if (icon.width == 0 || icon.height == 0 || icon.rgba.size() < row * icon.height ||
      icon.width > static_cast<std::uint32_t>(std::numeric_limits<int>::max() / 4) ||
      icon.height > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
    return;
  }
  // The pixbuf keeps its own copy of the pixels.
  auto bytes = std::unique_ptr<GBytes, decltype(&g_bytes_unref)>(
      g_bytes_new(icon.rgba.data(), row * icon.height), &g_bytes_unref);
  auto pixbuf = adopt(gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                static_cast<int>(icon.width), static_cast<int>(icon.height),
                                                static_cast<int>(row)));
  gtk_window_set_icon(GTK_WINDOW(window_), pixbuf.get());
}

void GtkHostWindow::accept_drops() {
  GtkTargetEntry target{const_cast<gchar*>(uri_list_target), 0, 0};
  // Motion and highlight only: the drop itself is handled here so that data
  // fetched for the hover event does not finish the drag.
  gtk_drag_dest_set(window_, static_cast<GtkDestDefaults>(GTK_DEST_DEFAULT_MOTION | GTK_DEST_DEFAULT_HIGHLIGHT),
                    &target, 1, GDK_ACTION_COPY);
  g_signal_connect(window_, "drag-motion", G_CALLBACK(on_drag_motion), this);
  g_signal_connect(window_, "drag-drop", G_CALLBACK(on_drag_drop), this);
  g_signal_connect(window_, "drag-data-received", G_CALLBACK(on_drag_data), this);
  g_signal_connect(window_, "drag-leave", G_CALLBACK(on_drag_leave), this);
}

void GtkHostWindow::follow_presses_of(GtkWidget* child) {
  // Only one child is followed: a new child replaces the previous one, and the press recorded for
  // it is dropped.
  stop_following_presses();
  content_ = child;
  // Before the child's own handler, which takes the press.
  g_signal_connect(child, "button-press-event", G_CALLBACK(on_child_press), this);
}

void GtkHostWindow::stop_following_presses() {
  if (content_ != nullptr) {
    g_signal_handlers_disconnect_by_data(std::exchange(content_, nullptr), this);
  }
  last_press_.reset();
}

void GtkHostWindow::show(bool activate) {
  if (window_ == nullptr) {
    return;
  }
  // show_all shows the child widgets too. Presenting, which raises the window and asks for focus,
  // happens only when activate is set.
  gtk_widget_show_all(window_);
  if (activate) {
    gtk_window_present(GTK_WINDOW(window_));
  }
}

void GtkHostWindow::destroy() {
  // Only starts the destruction; on_destroy then clears window_ and emits destroyed. Nothing
  // happens once the widget is gone.
  if (window_ != nullptr) {
    gtk_widget_destroy(window_);
  }
}

double GtkHostWindow::scale_factor() const {
  return window_ == nullptr ? 1.0 : static_cast<double>(gtk_widget_get_scale_factor(window_));
}

PhysicalSize GtkHostWindow::physical(int width, int height) const {
  const double scale = scale_factor();
  return {to_physical(width, scale), to_physical(height, scale)};
}

PhysicalSize GtkHostWindow::inner_size() const {
  if (window_ == nullptr) {
    return {};
  }
  // GTK reports logical pixels, which physical scales; for example, 640 x 480 at factor 2 gives
  // 1280 x 960. The size is zero once the widget is gone.
  int width = 0;
  int height = 0;
  gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
  return physical(width, height);
}

Theme GtkHostWindow::desktop_theme() const {
  gboolean prefer_dark = FALSE;
  gchar* name = nullptr;
  g_object_get(settings_, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name, nullptr);
  const GCharPtr theme_name(name);
  const std::string_view text = theme_name ? std::string_view(theme_name.get()) : std::string_view();
  // Dark when prefer-dark is on or the theme name ends in "-dark", ":dark" or "-Dark". So
  // "Foo:dark" is dark, while "Foo-DARK" and "Foo" are light.
  const bool dark_name = text.ends_with("-dark") || text.ends_with(":dark") || text.ends_with("-Dark");
  return prefer_dark != FALSE || dark_name ? Theme::dark : Theme::light;
}

gboolean GtkHostWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) noexcept {
  auto& window = *static_cast<GtkHostWindow*>(self);
  // Returning TRUE below stops GTK's default handling, which would destroy the window; closing
  // happens only through destroy() or the destructor.
  window.emit(window.events_.close_requested);
  return TRUE;  // the shell decides whether and when the window goes
}

void GtkHostWindow::on_destroy(GtkWidget*, gpointer self) noexcept {
  auto& window = *static_cast<GtkHostWindow*>(self);
  // window_ is cleared first so every later call sees a gone widget, and the handlers are removed
  // so no further signal of the dying widget reaches this object.
  GtkWidget* widget = std::exchange(window.window_, nullptr);
  g_signal_handlers_disconnect_by_data(widget, self);
  // The child goes with the window, after this handler: no "remove" reaches us.
  window.stop_following_presses();
  g_object_unref(widget);
  // Last: the handler may release this object.
  window.emit(window.events_.destroyed);
}

void GtkHostWindow::on_child_added(GtkContainer*, GtkWidget* child, gpointer self) noexcept {
  static_cast<GtkHostWindow*>(self)->follow_presses_of(child);
}

void GtkHostWindow::on_child_removed(GtkContainer*, GtkWidget* child, gpointer self) noexcept {
  auto& window = *static_cast<GtkHostWindow*>(self);
  if (child == window.content_) {
    window.stop_following_presses();
  }
}

gboolean GtkHostWindow::on_child_press(GtkWidget*, GdkEventButton* event, gpointer self) noexcept {
  auto& window = *static_cast<GtkHostWindow*>(self);
  // Only single presses are kept, so the extra events for double and triple clicks do not
  // overwrite the record; the screen coordinates are rounded.
  if (event->type == GDK_BUTTON_PRESS) {
    window.last_press_ = Press{event->button, static_cast<gint>(std::lround(event->x_root)),
                               static_cast<gint>(std::lround(event->y_root)), event->time};
  }
  return FALSE;  // the child still takes the press
}

gboolean GtkHostWindow::on_focus_in(GtkWidget*, GdkEvent*, gpointer self) noexcept {
  auto& window = *static_cast<GtkHostWindow*>(self);
  if (window.events_.focus_changed) {
    window.emit([&window] { window.events_.focus_changed(true); });
  }
  return FALSE;
}

gboolean GtkHostWindow::on_focus_out(GtkWidget*, GdkEvent*, gpointer self) noexcept {
  auto& window = *static_cast<GtkHostWindow*>(self);
  if (window.events_.focus_changed) {
    window.emit([&window] { window.events_.focus_changed(false); });
  }
  return FALSE;
}

gboolean GtkHostWindow::on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self) noexcept {
  auto& window = *static_cast<GtkHostWindow*>(self);
  // Each value is compared with the last reported one, so each callback fires only on change; the
  // first configure event reports both. At factor 2, 400 x 300 at (10, 20) gives 800 x 600 at (20,
  // 40).
  const PhysicalSize size = window.physical(event->width, event->height);
  const double scale = window.scale_factor();
  const PhysicalPosition position{static_cast<std::int32_t>(std::lround(event->x * scale)),
                                  static_cast<std::int32_t>(std::lround(event->y * scale))};
  const bool resized = !window.last_size_ || window.last_size_->width != size.width ||
                       window.last_size_->height != size.height;
  const bool moved = !window.last_position_ || window.last_position_->x != position.x ||
                     window.last_position_->y != position.y;
  window.last_size_ = size;
  window.last_position_ = position;
  if (resized && window.events_.resized) {
    window.emit([&window, size] { window.events_.resized(size); });
  }
  if (moved && window.events_.moved) {
    window.emit([&window, position] { window.events_.moved(position); });
  }
  return FALSE;
}

void GtkHostWindow::on_scale_factor(GObject*, GParamSpec*, gpointer self) noexcept {
  auto& window = *static_cast<GtkHostWindow*>(self);
  if (window.events_.scale_changed) {
    window.emit([&window] { window.events_.scale_changed(window.scale_factor(), window.inner_size()); });
  }
}

void GtkHostWindow::on_theme_setting(GObject*, GParamSpec*, gpointer self) noexcept {
  auto& window = *static_cast<GtkHostWindow*>(self);
  const Theme theme = window.desktop_theme();
  // Only a switch between light and dark is reported; moving from one dark theme name to another
  // emits nothing.
  if (theme == window.theme_) {
    return;
  }
  window.theme_ = theme;
  if (window.events_.theme_changed) {
    window.emit([&window, theme] { window.events_.theme_changed(theme); });
  }
}

gboolean GtkHostWindow::on_drag_motion(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time,
                                       gpointer self) noexcept {
  auto& window = *static_cast<GtkHostWindow*>(self);
  if (window.drag_leave_source_ != 0) {
    // Still the same drag: the leave was only a crossing.
    g_source_remove(std::exchange(window.drag_leave_source_, 0));
  }
  // The first motion of a drag fetches the URI list once, so the hover callback gets the paths;
  // later motions fetch nothing.
  if (window.drop_stage_ == DropStage::none) {
    window.drop_stage_ = DropStage::hovering;
    gtk_drag_get_data(widget, context, gdk_atom_intern_static_string(uri_list_target), time);
  }
  return FALSE;  // the default motion handling answers the source
}

gboolean GtkHostWindow::on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time,
                                     gpointer self) noexcept {
  auto& window = *static_cast<GtkHostWindow*>(self);
  // The leave GTK sent just before this drop must not be reported as a cancel.
  if (window.drag_leave_source_ != 0) {
    g_source_remove(std::exchange(window.drag_leave_source_, 0));
  }
  // TRUE claims the drop; the stage tells on_drag_data to finish the drag and report a drop, not a
  // hover.
  window.drop_stage_ = DropStage::dropping;
  gtk_drag_get_data(widget, context, gdk_atom_intern_static_string(uri_list_target), time);
  return TRUE;
}

void GtkHostWindow::on_drag_data(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data,
                                 guint, guint time, gpointer self) noexcept {
  auto& window = *static_cast<GtkHostWindow*>(self);
  auto paths = paths_of(data);
  // The drag is finished as a successful copy, without deleting the source data, before the
  // callback runs. In the hovering stage, the stage is kept so a later leave or drop still sees
  // it.
  if (window.drop_stage_ == DropStage::dropping) {
    window.drop_stage_ = DropStage::none;
    gtk_drag_finish(context, TRUE, FALSE, time);
    if (window.events_.file_dropped) {
      window.emit([&window, &paths] { window.events_.file_dropped(std::move(paths)); });
    }
    return;
  }
  if (window.events_.file_drop_hover) {
    window.emit([&window, &paths] { window.events_.file_drop_hover(std::move(paths)); });
  }
}

void GtkHostWindow::on_drag_leave(GtkWidget*, GdkDragContext*, guint, gpointer self) noexcept {
  auto& window = *static_cast<GtkHostWindow*>(self);
  // GTK sends a leave right before a drop too; decide once the drop had its turn.
  if (window.drag_leave_source_ == 0) {
    window.drag_leave_source_ = g_idle_add(on_drag_left, self);
  }
}

gboolean GtkHostWindow::on_drag_left(gpointer self) noexcept {
  auto& window = *static_cast<GtkHostWindow*>(self);
  window.drag_leave_source_ = 0;
  // A drop in between removes this source or moves the stage to dropping. Only a drag still
  // hovering is reported as cancelled, and the stage returns to none for the next drag.
  if (window.drop_stage_ == DropStage::hovering) {
    window.drop_stage_ = DropStage::none;
    window.emit(window.events_.file_drop_cancelled);
  }
  return G_SOURCE_REMOVE;
}

}  // namespace mervolt::platform::gtk

namespace mervolt::platform {

shell::Result<std::unique_ptr<Window>> create_window(EventLoop& loop, const WindowOptions& options,
                                                     WindowEvents events) {
  auto* gtk_loop = dynamic_cast<gtk::GtkEventLoop*>(&loop);
  if (gtk_loop == nullptr) {
    return shell::Error{"WindowCreation", "the event loop is not the GTK loop"};
  }
  auto window = std::make_unique<gtk::GtkHostWindow>(*gtk_loop, options, std::move(events));
  if (window->widget() == nullptr) {
    return shell::Error{"WindowCreation", "GTK made no window"};
  }
  // Shown only when visible is set, and activated only when the window also takes focus.
  if (options.visible) {
    window->show(options.takes_focus);
  }
  return std::unique_ptr<Window>(std::move(window));
}

}  // namespace mervolt::platform
