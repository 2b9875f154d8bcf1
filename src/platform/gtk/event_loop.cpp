#include "platform/gtk/event_loop.hpp"

#include <gtk/gtk.h>

#include <memory>
#include <utility>

namespace mervolt::platform::gtk {

namespace {

gboolean run_posted(gpointer data) noexcept {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void free_posted(gpointer data) noexcept { delete static_cast<std::function<void()>*>(data); }

}  // namespace

GtkEventLoop::GtkEventLoop()
    : loop_(g_main_loop_new(nullptr, FALSE)),
      thread_(std::this_thread::get_id()),
      self_(std::make_shared<GtkEventLoop*>(this)) {}

GtkEventLoop::~GtkEventLoop() { g_main_loop_unref(loop_); }

int GtkEventLoop::run() {
  if (!quit_requested_) {
    g_main_loop_run(loop_);
  }
  quit_requested_ = false;
  if (failure_) {
    std::rethrow_exception(std::exchange(failure_, nullptr));
  }
  return exit_code_;
}

void GtkEventLoop::quit(int exit_code) {
  exit_code_ = exit_code;
  quit_requested_ = true;
  g_main_loop_quit(loop_);
}

// An idle source rather than g_main_context_invoke: the latter runs the work
// at once when called on the loop thread, which would re-enter the caller.
// Posted work counts as the loop's own event: a failure in it ends the loop
// like one in a window handler. Work still queued when the loop is gone is dropped.
void GtkEventLoop::post(std::function<void()> work) {
  auto* heap_work = new std::function<void()>([alive = std::weak_ptr<GtkEventLoop*>(self_), work = std::move(work)] {
    if (const auto loop = alive.lock()) {
      (*loop)->dispatch(work);
    }
  });
  g_idle_add_full(G_PRIORITY_DEFAULT, run_posted, heap_work, free_posted);
}

bool GtkEventLoop::on_loop_thread() const { return std::this_thread::get_id() == thread_; }

void GtkEventLoop::dispatch(const std::function<void()>& handler) noexcept {
  if (!handler || failure_) {
    return;
  }
  try {
    handler();
  } catch (...) {
    failure_ = std::current_exception();
    quit(exit_code_);
  }
}

}  // namespace mervolt::platform::gtk

namespace mervolt::platform {

shell::Result<std::unique_ptr<EventLoop>> create_event_loop() {
  // GTK takes care of scaling itself; nothing to set for DPI awareness.
  if (gtk_init_check(nullptr, nullptr) == FALSE) {
    return shell::Error{"EventLoop", "the windowing system cannot be reached (no display)"};
  }
  return std::unique_ptr<EventLoop>(std::make_unique<gtk::GtkEventLoop>());
}

}  // namespace mervolt::platform
