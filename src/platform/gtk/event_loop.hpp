// The GLib main loop behind platform::EventLoop.
#pragma once

#include <glib.h>

#include <exception>
#include <functional>
#include <memory>
#include <thread>

#include "platform/event_loop.hpp"

namespace mervolt::platform::gtk {

class GtkEventLoop final : public EventLoop {
 public:
  GtkEventLoop();
  ~GtkEventLoop() override;
  GtkEventLoop(const GtkEventLoop&) = delete;
  GtkEventLoop& operator=(const GtkEventLoop&) = delete;

  int run() override;
  void quit(int exit_code) override;
  void post(std::function<void()> work) override;
  [[nodiscard]] bool on_loop_thread() const override;

  // Runs a handler of the loop's own window events. An exception out of it is
  // kept, the loop is asked to end, and run() throws it again afterwards.
  void dispatch(const std::function<void()>& handler) noexcept;

 private:
  GMainLoop* loop_;
  std::thread::id thread_;
  int exit_code_ = 0;
  bool quit_requested_ = false;
  std::exception_ptr failure_;
  // Posted work holds a weak reference: it runs only while the loop exists.
  std::shared_ptr<GtkEventLoop*> self_;
};

}  // namespace mervolt::platform::gtk
