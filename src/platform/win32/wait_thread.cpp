/*
 * Runs the loop's second thread: it reports its identifier, then, for each wait request, waits the
 * given milliseconds and wakes the main thread.
 */
#include "platform/win32/wait_thread.hpp"

namespace mervolt::platform::win32 {

void run_wait_thread(HWND main_window, UINT ready_message, UINT wake_message) {
  // Makes this thread's message queue before anyone posts to it.
  MSG message{};
  PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  PostMessageW(main_window, ready_message, static_cast<WPARAM>(GetCurrentThreadId()), 0);

  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message != wait_request_message) {
      continue;
    }
    const auto milliseconds = static_cast<DWORD>(message.wParam);
    // The wait also ends early when a new message reaches this thread's queue, and the main thread
    // is woken either way.
    MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, QS_ALLEVENTS, MWMO_INPUTAVAILABLE);
    PostMessageW(main_window, wake_message, 0, 0);
  }
}

}  // namespace mervolt::platform::win32
