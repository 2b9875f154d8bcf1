// The message loop of the main thread, its own invisible message window, the
// wait thread for timed waits, and work posted from other threads.
#pragma once

#include <windows.h>

#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/event_loop.hpp"

namespace mervolt::platform::win32 {

class Win32EventLoop final : public EventLoop {
 public:
  Win32EventLoop() = default;
  ~Win32EventLoop() override;
  Win32EventLoop(const Win32EventLoop&) = delete;
  Win32EventLoop& operator=(const Win32EventLoop&) = delete;

  // Creates the message window, registers raw input and starts the wait thread.
  shell::Result<void> start();

  int run() override;
  void quit(int exit_code) override;
  void post(std::function<void()> work) override;
  [[nodiscard]] bool on_loop_thread() const override;

  // Runs a handler of a window procedure. An exception cannot cross the
  // system's frames, so it is kept and thrown again from run() after the
  // message's dispatch.
  template <typename Body>
  void run_handler(Body&& body) noexcept {
    try {
      std::forward<Body>(body)();
    } catch (...) {
      if (!pending_failure_) {
        pending_failure_ = std::current_exception();
      }
    }
  }

  [[nodiscard]] HWND message_window() const { return message_window_; }
  [[nodiscard]] DWORD wait_thread_id() const { return wait_thread_id_; }

 private:
  static LRESULT CALLBACK message_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                                   UINT_PTR subclass_id, DWORD_PTR owner);
  shell::Result<void> create_message_window();
  void register_raw_input() const;
  shell::Result<void> start_wait_thread();
  void run_posted_work();

  DWORD thread_id_ = GetCurrentThreadId();
  HWND message_window_ = nullptr;
  UINT wake_message_ = 0;
  UINT wait_thread_ready_message_ = 0;
  std::thread wait_thread_;
  DWORD wait_thread_id_ = 0;

  std::mutex queue_mutex_;
  std::deque<std::function<void()>> queue_;

  std::atomic<bool> exit_requested_ = false;
  std::atomic<int> exit_code_ = 0;
  std::exception_ptr pending_failure_;
};

}  // namespace mervolt::platform::win32
