/*
 * Runs the main thread's message loop around a hidden, zero-sized message window, and lets other
 * threads hand work to that thread. start() registers two private messages, creates and subclasses
 * the window with this loop as its data, registers raw input for it and launches the wait thread,
 * then blocks until that thread reports its identifier. post() and quit() push a wake message to
 * the window. Its procedure drains the locked work queue. run() dispatches each message, rethrows
 * any exception that run_handler kept, and leaves once an exit has been requested.
 */
#include "platform/win32/event_loop.hpp"

#include <commctrl.h>

#include <memory>
#include <utility>

#include "platform/win32/dpi.hpp"
#include "platform/win32/wait_thread.hpp"
#include "platform/win32/window_class.hpp"
#include "platform/win32/text.hpp"

namespace mervolt::platform::win32 {
namespace {

// The window is never activated, never shown on the taskbar and, being layered and transparent
// with zero size, never hit by the mouse.
constexpr wchar_t message_window_class[] = L"mervolt message window";
constexpr UINT_PTR message_window_subclass_id = 1;
constexpr DWORD message_window_ex_style =
    WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT;

// Generic desktop controls: mouse and keyboard.
constexpr USHORT usage_page_generic = 0x01;
constexpr USHORT usage_mouse = 0x02;
constexpr USHORT usage_keyboard = 0x06;

// The class gets the default procedure: the loop's behaviour is added afterwards by subclassing,
// which is the only way the loop pointer reaches the procedure.
shell::Result<void> register_message_window_class(HINSTANCE instance) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = instance;
  window_class.lpszClassName = message_window_class;
  return register_window_class(window_class, "EventLoop");
}

}  // namespace

// WM_QUIT ends the wait thread's GetMessageW loop so the join returns. The subclass is removed
// before the window goes, so no message during destruction reaches a procedure that still points
// at this loop.
Win32EventLoop::~Win32EventLoop() {
  if (wait_thread_.joinable()) {
    PostThreadMessageW(wait_thread_id_, WM_QUIT, 0, 0);
    wait_thread_.join();
  }
  if (message_window_ != nullptr) {
    RemoveWindowSubclass(message_window_, message_window_procedure, message_window_subclass_id);
    DestroyWindow(message_window_);
  }
}

// The order matters: the wait thread and the window procedure compare against both message
// numbers, and raw input and the wait thread both need the window to exist.
shell::Result<void> Win32EventLoop::start() {
  wake_message_ = RegisterWindowMessageW(L"mervolt wake");
  wait_thread_ready_message_ = RegisterWindowMessageW(L"mervolt wait thread ready");
  if (wake_message_ == 0 || wait_thread_ready_message_ == 0) {
    return last_error("EventLoop", "the loop's messages cannot be registered");
  }
  if (auto made = create_message_window(); !made) {
    return made;
  }
  register_raw_input();
  return start_wait_thread();
}

shell::Result<void> Win32EventLoop::create_message_window() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (auto registered = register_message_window_class(instance); !registered) {
    return registered;
  }
  message_window_ = CreateWindowExW(message_window_ex_style, message_window_class, L"", WS_VISIBLE | WS_POPUP, 0,
                                    0, 0, 0, nullptr, nullptr, instance, nullptr);
  if (message_window_ == nullptr) {
    return last_error("EventLoop", "the message window cannot be created");
  }
  // The loop's address becomes the subclass data and is cast back in message_window_procedure, so
  // the loop must outlive the subclass, which the destructor guarantees.
  if (SetWindowSubclass(message_window_, message_window_procedure, message_window_subclass_id,
                        reinterpret_cast<DWORD_PTR>(this)) == FALSE) {
    return last_error("EventLoop", "the message window cannot be subclassed");
  }
  return {};
}

// Only while the application is in the foreground, with device notices.
void Win32EventLoop::register_raw_input() const {
  RAWINPUTDEVICE devices[2]{};
  devices[0] = RAWINPUTDEVICE{usage_page_generic, usage_mouse, RIDEV_DEVNOTIFY, message_window_};
  devices[1] = RAWINPUTDEVICE{usage_page_generic, usage_keyboard, RIDEV_DEVNOTIFY, message_window_};
  RegisterRawInputDevices(devices, 2, sizeof devices[0]);
}

shell::Result<void> Win32EventLoop::start_wait_thread() {
  wait_thread_ = std::thread(run_wait_thread, message_window_, wait_thread_ready_message_, wake_message_);
  MSG message{};
  // Only the ready message for this window is taken here; it carries the wait thread's identifier,
  // which the destructor needs to post WM_QUIT. A return of 0 or -1 ends in the error below.
  while (GetMessageW(&message, message_window_, wait_thread_ready_message_, wait_thread_ready_message_) > 0) {
    wait_thread_id_ = static_cast<DWORD>(message.wParam);
    return {};
  }
  return shell::Error{"EventLoop", "the wait thread did not start"};
}

LRESULT CALLBACK Win32EventLoop::message_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                                          UINT_PTR /*subclass_id*/, DWORD_PTR owner) {
  auto* loop = reinterpret_cast<Win32EventLoop*>(owner);
  if (message == loop->wake_message_) {
    loop->run_posted_work();
    return 0;
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

// The queue is swapped out under the lock, so work runs without holding it. Work that posts more
// work lands in the fresh queue and its own wake message runs it.
void Win32EventLoop::run_posted_work() {
  std::deque<std::function<void()>> ready;
  {
    const std::lock_guard lock{queue_mutex_};
    ready.swap(queue_);
  }
  while (!ready.empty()) {
    auto work = std::move(ready.front());
    ready.pop_front();
    run_handler(work);
    if (pending_failure_) {
      // The rest runs after the failure has ended the loop: nothing.
      return;
    }
  }
}

// GetMessageW gives 0 for WM_QUIT and -1 on failure, which become exit codes 0 and 1. Failures and
// exit requests are checked after each dispatched message.
int Win32EventLoop::run() {
  MSG message{};
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      return 0;
    }
    if (got == -1) {
      return 1;
    }
    // The program registers no global shortcut and no accelerator table, so
    // every message goes the plain way.
    TranslateMessage(&message);
    DispatchMessageW(&message);
    if (pending_failure_) {
      // The exchange leaves the slot empty, so a later handler's exception can be kept again.
      std::rethrow_exception(std::exchange(pending_failure_, nullptr));
    }
    if (exit_requested_.load()) {
      return exit_code_.load();
    }
  }
}

void Win32EventLoop::quit(int exit_code) {
  // The code is stored before the flag, so run() reads the code given here once it sees the flag.
  exit_code_.store(exit_code);
  exit_requested_.store(true);
  // Wakes a loop that waits in GetMessageW.
  PostMessageW(message_window_, wake_message_, 0, 0);
}

// Callable from any thread. Each call posts one wake, but the first wake drains everything queued,
// so later wakes may find the queue empty.
void Win32EventLoop::post(std::function<void()> work) {
  {
    const std::lock_guard lock{queue_mutex_};
    queue_.push_back(std::move(work));
  }
  PostMessageW(message_window_, wake_message_, 0, 0);
}

// The loop thread is the one that constructed the loop.
bool Win32EventLoop::on_loop_thread() const { return GetCurrentThreadId() == thread_id_; }

}  // namespace mervolt::platform::win32

namespace mervolt::platform {

shell::Result<std::unique_ptr<EventLoop>> create_event_loop() {
  static std::once_flag dpi_awareness_once;
  // DPI awareness is set once per process, before any loop makes its first window.
  std::call_once(dpi_awareness_once, win32::make_process_dpi_aware);
  auto loop = std::make_unique<win32::Win32EventLoop>();
  if (auto started = loop->start(); !started) {
    return started.error();
  }
  return std::unique_ptr<EventLoop>{std::move(loop)};
}

}  // namespace mervolt::platform
