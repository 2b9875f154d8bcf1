// The windowing layer's second thread: it announces itself to the main
// thread, then waits for timed-wait requests and wakes the main thread when a
// deadline passes.
#pragma once

#include <windows.h>

namespace mervolt::platform::win32 {

// A request: wParam holds the wait in milliseconds.
inline constexpr UINT wait_request_message = WM_APP + 1;

// The thread's body. Posts `ready_message` with its thread identifier in
// wParam to `main_window`, and `wake_message` there after each wait.
void run_wait_thread(HWND main_window, UINT ready_message, UINT wake_message);

}  // namespace mervolt::platform::win32
