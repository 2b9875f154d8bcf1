// The GtkWindow behind platform::Window; the web view backend fills it.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/gtk/event_loop.hpp"
#include "platform/window.hpp"

namespace mervolt::platform::gtk {

// Implements Window on top of a GtkWindow. Copying is deleted because a copy would share window_,
// settings_ and the handler ids in settings_handlers_.
class GtkHostWindow final : public Window {
 public:
  GtkHostWindow(GtkEventLoop& loop, const WindowOptions& options, WindowEvents events);
  ~GtkHostWindow() override;
  GtkHostWindow(const GtkHostWindow&) = delete;
  GtkHostWindow& operator=(const GtkHostWindow&) = delete;

  void destroy() override;
  [[nodiscard]] double scale_factor() const override;
  [[nodiscard]] PhysicalSize inner_size() const override;
  shell::Result<void> start_move_drag() override;
  shell::Result<void> toggle_maximized() override;

  // Null once the window is gone.
  [[nodiscard]] GtkWidget* widget() const { return window_; }
  void show(bool activate);

 private:
  enum class DropStage { none, hovering, dropping };

  // A press of a mouse button on the window's content, where a move drag
  // starts from.
  struct Press {
    // The pressed button's number. start_move_drag only drags when it is GDK_BUTTON_PRIMARY.
    guint button = 0;
    // The press position in root-window (screen) coordinates, which is what
    // gtk_window_begin_move_drag takes.
    gint x_root = 0;
    gint y_root = 0;
    // The event time, passed on to gtk_window_begin_move_drag with the position.
    guint32 time = 0;
  };

  void connect_signals();
  void set_icon(const Icon& icon);
  void accept_drops();
  // The window listens for presses on the content widget because that widget takes them first.
  // These presses are the ones start_move_drag later needs in last_press_.
  void follow_presses_of(GtkWidget* child);
  void stop_following_presses();

  // The static callbacks are GTK signal handlers that get this object as the gpointer user data.
  // They are noexcept so that no exception unwinds through GTK's C frames: a throw ends the
  // process instead.
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self) noexcept;
  static void on_destroy(GtkWidget*, gpointer self) noexcept;
  static void on_child_added(GtkContainer*, GtkWidget* child, gpointer self) noexcept;
  static void on_child_removed(GtkContainer*, GtkWidget* child, gpointer self) noexcept;
  static gboolean on_child_press(GtkWidget*, GdkEventButton* event, gpointer self) noexcept;
  static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self) noexcept;
  static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer self) noexcept;
  static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self) noexcept;
  static void on_scale_factor(GObject*, GParamSpec*, gpointer self) noexcept;
  static void on_theme_setting(GObject*, GParamSpec*, gpointer self) noexcept;
  static gboolean on_drag_motion(GtkWidget*, GdkDragContext* context, gint, gint, guint time,
                                 gpointer self) noexcept;
  static gboolean on_drag_drop(GtkWidget*, GdkDragContext* context, gint, gint, guint time,
                               gpointer self) noexcept;
  static void on_drag_data(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data,
                           guint, guint time, gpointer self) noexcept;
  static void on_drag_leave(GtkWidget*, GdkDragContext*, guint, gpointer self) noexcept;
  // Has the GSourceFunc shape: its gboolean result decides whether its GLib source keeps running.
  // drag_leave_source_ holds the id of such a source.
  static gboolean on_drag_left(gpointer self) noexcept;

  void emit(const std::function<void()>& handler) { loop_.dispatch(handler); }
  [[nodiscard]] Theme desktop_theme() const;
  [[nodiscard]] PhysicalSize physical(int width, int height) const;

  // A reference, so the loop must outlive the window.
  GtkEventLoop& loop_;
  WindowEvents events_;
  GtkWidget* window_ = nullptr;
  GtkSettings* settings_ = nullptr;
  // Ids of the signal handlers connected on settings_, kept so that they can be disconnected. The
  // GtkSettings object is shared per screen and is not owned here.
  std::vector<gulong> settings_handlers_;
  Theme theme_ = Theme::light;
  bool follows_desktop_theme_ = true;
  std::optional<PhysicalSize> last_size_;
  std::optional<PhysicalPosition> last_position_;
  DropStage drop_stage_ = DropStage::none;
  // A GLib source id. 0 means none is pending, since GLib never hands out 0.
  guint drag_leave_source_ = 0;
  // When false, toggle_maximized refuses before touching the window.
  bool maximizable_ = true;
  // The content widget (the web view) takes the presses before the window
  // could see them: the window listens on it.
  GtkWidget* content_ = nullptr;
  // Kept until start_move_drag takes it with std::exchange, so one press starts at most one drag.
  std::optional<Press> last_press_;
};

}  // namespace mervolt::platform::gtk
