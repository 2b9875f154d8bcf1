// The Win32 window and message loop in a real (Wine) session: class and
// styles, size, icons, DPI awareness, closing, quitting, fatal stops, DPI
// changes, the loop's own window and thread, the window actions (maximise
// toggle, move drag) and the web view's failure.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <thread>

#include "platform/event_loop.hpp"
#include "platform/web_view.hpp"
#include "platform/win32/event_loop.hpp"
#include "platform/win32/window.hpp"
#include "platform/window.hpp"
#include "shell/core/fatal_stop.hpp"
#include "shell/core/start_routine.hpp"

namespace mervolt::platform {
namespace {

constexpr DWORD base_style = 0x06C80000;  // clip siblings, clip children, system menu, caption
// These three optional style bits follow the window options. base_style is expected in every case.
constexpr DWORD sizing_border = 0x00040000;
constexpr DWORD maximise_box = 0x00010000;
constexpr DWORD minimise_box = 0x00020000;

// A 32 by 32 icon of one opaque colour, 4096 RGBA bytes, which is the size the small-icon test
// reads back.
Icon green_icon() {
  Icon icon{std::vector<std::uint8_t>(32 * 32 * 4), 32, 32};
  for (std::size_t at = 0; at < icon.rgba.size(); at += 4) {
    icon.rgba[at] = 12;
    icon.rgba[at + 1] = 123;
    icon.rgba[at + 2] = 91;
    icon.rgba[at + 3] = 255;
  }
  return icon;
}

// Only the title and icon are set; everything else keeps its default. The size tests expect that
// default to be 800 by 600 logical pixels.
WindowOptions main_window_options() {
  WindowOptions options;
  options.title = "Mervolt";
  options.icon = green_icon();
  return options;
}

// Each test gets a fresh event loop in SetUp, and every window it opens is created against that
// loop.
class Win32WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    auto made = create_event_loop();
    ASSERT_TRUE(made.ok()) << made.error().debug_text();
    loop = std::move(made).value();
  }

  // A failed creation is recorded as a test failure with the error text and returns null, so
  // callers follow it with ASSERT_NE.
  std::unique_ptr<Window> open(const WindowOptions& options, WindowEvents events = {}) {
    auto made = create_window(*loop, options, std::move(events));
    EXPECT_TRUE(made.ok()) << (made.ok() ? "" : made.error().debug_text());
    return made.ok() ? std::move(made).value() : nullptr;
  }

  // The native handle is reached by casting to the Win32 window type. A window of any other type
  // makes the reference cast throw std::bad_cast.
  static HWND handle_of(Window& window) { return dynamic_cast<win32::Win32Window&>(window).handle(); }

  std::unique_ptr<EventLoop> loop;
};

// The class is looked up by name in the current module only after a window has been opened. It
// must leave the icon, cursor and brush unset; the icon is set per window instead, as the
// small-icon test checks.
TEST_F(Win32WindowTest, ClassHasItsStyleAndNoIconCursorOrBrush) {
  const auto window = open(main_window_options());
  ASSERT_NE(window, nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  ASSERT_NE(GetClassInfoExW(GetModuleHandleW(nullptr), L"Window Class", &window_class), FALSE);
  EXPECT_EQ(window_class.style, 0x23u);
  EXPECT_EQ(window_class.hIcon, nullptr);
  EXPECT_EQ(window_class.hIconSm, nullptr);
  EXPECT_EQ(window_class.hCursor, nullptr);
  EXPECT_EQ(window_class.hbrBackground, nullptr);
}

// One style row: the three options and the exact style expected once WS_VISIBLE is masked off.
struct StyleCase {
  const char* name;
  bool resizable;
  bool maximizable;
  bool minimizable;
  DWORD style;
};

class WindowStyles : public Win32WindowTest, public testing::WithParamInterface<StyleCase> {};

// WS_VISIBLE is removed before the exact comparison and then checked on its own. For the extended
// style, only the listed bits are inspected: the 0x110 bits and the app-window bit must be set,
// and topmost and tool-window must be clear.
TEST_P(WindowStyles, FollowTheOptions) {
  WindowOptions options = main_window_options();
  options.resizable = GetParam().resizable;
  options.maximizable = GetParam().maximizable;
  options.minimizable = GetParam().minimizable;
  const auto window = open(options);
  ASSERT_NE(window, nullptr);
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(handle_of(*window), GWL_STYLE));
  EXPECT_EQ(style & ~static_cast<DWORD>(WS_VISIBLE), GetParam().style);
  EXPECT_NE(style & WS_VISIBLE, 0u) << "shown at the end of creation";
  const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(handle_of(*window), GWL_EXSTYLE));
  EXPECT_EQ(ex_style & (0x110u | WS_EX_APPWINDOW | WS_EX_TOPMOST | WS_EX_TOOLWINDOW), 0x110u | WS_EX_APPWINDOW);
}

INSTANTIATE_TEST_SUITE_P(
    Options, WindowStyles,
    testing::Values(StyleCase{"configured", true, true, true, base_style | sizing_border | maximise_box | minimise_box},
                    StyleCase{"fixed_size", false, true, true, base_style | minimise_box},
                    StyleCase{"no_maximise", true, false, true, base_style | sizing_border | minimise_box},
                    StyleCase{"no_minimise", true, true, false, base_style | sizing_border | maximise_box}),
    [](const testing::TestParamInfo<StyleCase>& param_info) { return std::string{param_info.param.name}; });

// The client area is the default 800 by 600 times the window's scale, rounded with lround; at
// scale 1.25 that gives 1000 by 750. inner_size must report the same width in physical pixels.
TEST_F(Win32WindowTest, ClientAreaIsTheLogicalSizeAtTheWindowsScale) {
  const auto window = open(main_window_options());
  ASSERT_NE(window, nullptr);
  const HWND handle = handle_of(*window);
  RECT client{};
  ASSERT_NE(GetClientRect(handle, &client), FALSE);
  const double scale = window->scale_factor();
  EXPECT_EQ(client.right - client.left, std::lround(800 * scale));
  EXPECT_EQ(client.bottom - client.top, std::lround(600 * scale));
  EXPECT_EQ(window->inner_size().width, static_cast<std::uint32_t>(client.right));
  wchar_t title[32] = {};
  GetWindowTextW(handle, title, 32);
  EXPECT_STREQ(title, L"Mervolt");
}

// GetIconInfo hands back colour and mask bitmaps that the caller must delete. The colour bitmap
// keeps the source icon's 32 by 32 size.
TEST_F(Win32WindowTest, SmallIconIsSetAndTheBigOneIsNot) {
  const auto window = open(main_window_options());
  ASSERT_NE(window, nullptr);
  const HWND handle = handle_of(*window);
  const auto small = reinterpret_cast<HICON>(SendMessageW(handle, WM_GETICON, ICON_SMALL, 0));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(SendMessageW(handle, WM_GETICON, ICON_BIG, 0), 0);
  ICONINFO info{};
  ASSERT_NE(GetIconInfo(small, &info), FALSE);
  BITMAP colour{};
  GetObjectW(info.hbmColor, sizeof colour, &colour);
  EXPECT_EQ(colour.bmWidth, 32);
  EXPECT_EQ(colour.bmHeight, 32);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}

// Both DPI functions are found at run time and must exist. The awareness is read from the calling
// thread's context after SetUp has made the loop.
TEST_F(Win32WindowTest, ProcessIsPerMonitorDpiAware) {
  using AwarenessFunction = DPI_AWARENESS WINAPI(DPI_AWARENESS_CONTEXT);
  using ContextFunction = DPI_AWARENESS_CONTEXT WINAPI();
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  const auto awareness_of = reinterpret_cast<AwarenessFunction*>(
      reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
  const auto thread_context = reinterpret_cast<ContextFunction*>(
      reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
  ASSERT_NE(awareness_of, nullptr);
  ASSERT_NE(thread_context, nullptr);
  EXPECT_EQ(awareness_of(thread_context()), DPI_AWARENESS_PER_MONITOR_AWARE);
}

// WM_CLOSE only reaches close_requested, while the window is still alive. The handler destroys the
// window itself, destroyed then quits with 0, and run must return that 0.
TEST_F(Win32WindowTest, CloseIsARequestAndTheLoopEndsWithZeroAfterTheDestruction) {
  bool alive_at_request = false;
  bool destroyed = false;
  std::unique_ptr<Window> window;
  WindowEvents events;
  events.close_requested = [&] {
    alive_at_request = IsWindow(handle_of(*window)) != FALSE;
    window->destroy();
  };
  events.destroyed = [&] {
    destroyed = true;
    loop->quit(0);
  };
  window = open(main_window_options(), std::move(events));
  ASSERT_NE(window, nullptr);
  PostMessageW(handle_of(*window), WM_CLOSE, 0, 0);
  EXPECT_EQ(loop->run(), 0);
  EXPECT_TRUE(alive_at_request);
  EXPECT_TRUE(destroyed);
  window->destroy();  // a second time is harmless
}

// The posted closure runs on the loop thread, and its quit(3) becomes run's return value. The
// poster is joined after run returns, because its post is what ends run.
TEST_F(Win32WindowTest, WorkPostedFromAnotherThreadRunsOnTheLoopAndQuitGivesTheCode) {
  ASSERT_TRUE(loop->on_loop_thread());
  std::optional<bool> ran_on_loop;
  std::thread poster([&] {
    EXPECT_FALSE(loop->on_loop_thread());
    loop->post([&] {
      ran_on_loop = loop->on_loop_thread();
      loop->quit(3);
    });
  });
  EXPECT_EQ(loop->run(), 3);
  poster.join();
  EXPECT_EQ(ran_on_loop, true);
}

// An exception thrown by posted work is not swallowed inside the loop: it ends run and reaches the
// caller.
TEST_F(Win32WindowTest, AnExceptionInAHandlerEndsTheLoopAndComesOutOfRun) {
  loop->post([] { throw std::runtime_error("handler failed"); });
  EXPECT_THROW(loop->run(), std::runtime_error);
}

// The loop's message window is visible and popup-styled yet has zero size. It also carries the
// layered, transparent, non-activating and tool-window extended styles. The wait thread must exist
// and must be different from the thread that runs the loop.
TEST_F(Win32WindowTest, LoopKeepsAnInvisibleMessageWindowAndAWaitThread) {
  auto& win32_loop = dynamic_cast<win32::Win32EventLoop&>(*loop);
  const HWND message_window = win32_loop.message_window();
  ASSERT_NE(IsWindow(message_window), FALSE);
  const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(message_window, GWL_EXSTYLE));
  const DWORD wanted = WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT;
  EXPECT_EQ(ex_style & wanted, wanted);
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(message_window, GWL_STYLE));
  EXPECT_EQ(style & (WS_VISIBLE | WS_POPUP), static_cast<DWORD>(WS_VISIBLE | WS_POPUP));
  RECT rect{};
  GetWindowRect(message_window, &rect);
  EXPECT_EQ(rect.right - rect.left, 0);
  EXPECT_EQ(rect.bottom - rect.top, 0);
  EXPECT_NE(win32_loop.wait_thread_id(), 0u);
  EXPECT_NE(win32_loop.wait_thread_id(), GetCurrentThreadId());
}

TEST_F(Win32WindowTest, DpiChangeKeepsTheLogicalSizeAndReportsTheNewScale) {
  std::optional<std::pair<double, PhysicalSize>> reported;
  WindowEvents events;
  events.scale_changed = [&](double scale, PhysicalSize size) { reported = {scale, size}; };
  const auto window = open(main_window_options(), std::move(events));
  ASSERT_NE(window, nullptr);
  const HWND handle = handle_of(*window);
  const double before = window->scale_factor();
  RECT suggested{0, 0, 1300, 1000};
  const UINT same_dpi = static_cast<UINT>(std::lround(before * 96));
  SendMessageW(handle, WM_DPICHANGED, MAKEWPARAM(same_dpi, same_dpi), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_FALSE(reported.has_value()) << "the same DPI changes nothing";

  // Integer arithmetic: 96 * 3 / 2 = 144, and 120 gives 180.
  const UINT new_dpi = same_dpi * 3 / 2;
  SendMessageW(handle, WM_DPICHANGED, MAKEWPARAM(new_dpi, new_dpi), reinterpret_cast<LPARAM>(&suggested));
  ASSERT_TRUE(reported.has_value());
  EXPECT_DOUBLE_EQ(reported->first, new_dpi / 96.0);
  EXPECT_EQ(reported->second.width, static_cast<std::uint32_t>(std::lround(800 * new_dpi / 96.0)));
  EXPECT_EQ(reported->second.height, static_cast<std::uint32_t>(std::lround(600 * new_dpi / 96.0)));
  EXPECT_DOUBLE_EQ(window->scale_factor(), new_dpi / 96.0);
}

// Here the web view cannot be created. The test pins the error kind and requires the HRESULT text
// 0x80070002 to appear in the details.
TEST_F(Win32WindowTest, WebViewFailsAsWithoutTheRuntime) {
  const auto window = open(main_window_options());
  ASSERT_NE(window, nullptr);
  WebViewOptions options;
  options.scheme = "mervolt";
  options.navigate_to = "https://mervolt.localhost/";
  options.profile_name = "com.Velquor.prod";
  auto view = create_web_view(*window, options, WebViewHandlers{});
  ASSERT_FALSE(view.ok());
  EXPECT_EQ(view.error().kind, "WebviewCreation");
  EXPECT_NE(view.error().details.find("0x80070002"), std::string::npos) << view.error().details;
}

// Screen rectangle of the whole window, frame included. If the call fails, the rectangle stays all
// zero.
RECT window_rect(HWND handle) {
  RECT rect{};
  GetWindowRect(handle, &rect);
  return rect;
}

// Maximised, the window covers its monitor's work area; restored, it has its
// logical 800 by 600 again.
TEST_F(Win32WindowTest, TheMaximiseToggleMaximisesAndThenRestores) {
  const auto window = open(main_window_options());
  ASSERT_NE(window, nullptr);
  const HWND handle = handle_of(*window);
  ASSERT_EQ(IsZoomed(handle), FALSE);

  // A maximised window's rectangle may reach past the work area on any side, so the test only
  // requires it to cover the work area.
  const auto maximised = window->toggle_maximized();
  ASSERT_TRUE(maximised.ok()) << maximised.error().debug_text();
  EXPECT_NE(IsZoomed(handle), FALSE);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_NE(GetMonitorInfoW(MonitorFromWindow(handle, MONITOR_DEFAULTTONEAREST), &monitor), FALSE);
  const RECT covered = window_rect(handle);
  EXPECT_LE(covered.left, monitor.rcWork.left);
  EXPECT_LE(covered.top, monitor.rcWork.top);
  EXPECT_GE(covered.right, monitor.rcWork.right);
  EXPECT_GE(covered.bottom, monitor.rcWork.bottom);

  // Restoring brings back the logical 800 by 600 times the current scale, not the maximised size.
  const auto restored = window->toggle_maximized();
  ASSERT_TRUE(restored.ok()) << restored.error().debug_text();
  EXPECT_EQ(IsZoomed(handle), FALSE);
  const double scale = window->scale_factor();
  EXPECT_EQ(window->inner_size().width, static_cast<std::uint32_t>(std::lround(800 * scale)));
  EXPECT_EQ(window->inner_size().height, static_cast<std::uint32_t>(std::lround(600 * scale)));
}

// A refusal row: the options and the exact error details expected.
struct RefusalCase {
  const char* name;
  bool resizable;
  bool maximizable;
  bool visible;
  const char* error;
};

class MaximiseRefusals : public Win32WindowTest, public testing::WithParamInterface<RefusalCase> {};

// Every refused toggle must leave the window unmaximised and as visible as it was created. A
// hidden window that could otherwise be maximised gets its own message.
TEST_P(MaximiseRefusals, LeaveTheWindowAsItWas) {
  WindowOptions options = main_window_options();
  options.resizable = GetParam().resizable;
  options.maximizable = GetParam().maximizable;
  options.visible = GetParam().visible;
  const auto window = open(options);
  ASSERT_NE(window, nullptr);
  const HWND handle = handle_of(*window);
  const auto refused = window->toggle_maximized();
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().details, GetParam().error);
  EXPECT_EQ(IsZoomed(handle), FALSE);
  EXPECT_EQ(IsWindowVisible(handle) != FALSE, GetParam().visible);
}

INSTANTIATE_TEST_SUITE_P(
    Options, MaximiseRefusals,
    testing::Values(RefusalCase{"fixed_size", false, true, true, "the window cannot be maximised"},
                    RefusalCase{"no_maximise_box", true, false, true, "the window cannot be maximised"},
                    RefusalCase{"hidden", true, true, false, "the window is not shown"}),
    [](const testing::TestParamInfo<RefusalCase>& param_info) { return std::string{param_info.param.name}; });

// Sends one synthetic mouse event. dx and dy are relative motion, because MOUSEEVENTF_ABSOLUTE is
// never passed here.
void send_mouse(DWORD flags, LONG dx = 0, LONG dy = 0) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  input.mi.dx = dx;
  input.mi.dy = dy;
  SendInput(1, &input, sizeof input);
}

// True once the given thread is inside the system's move or size loop, as its GUI thread info
// flags report.
bool in_move_loop(DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(thread, &info) != FALSE && (info.flags & GUI_INMOVESIZE) != 0;
}

TEST_F(Win32WindowTest, AMoveDragWithoutAHeldButtonIsRefusedAndMovesNothing) {
  const auto window = open(main_window_options());
  ASSERT_NE(window, nullptr);
  const HWND handle = handle_of(*window);
  // A clear high bit means the left button is up, which is the precondition for the refusal
  // checked below.
  ASSERT_EQ(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0);
  const RECT before = window_rect(handle);
  const auto refused = window->start_move_drag();
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().details,
            "no press of the first mouse button is held on the window: there is nothing to drag with");
  const RECT after = window_rect(handle);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
}

// With the button held the system's move loop carries the window along with
// the pointer until the button goes up.
TEST_F(Win32WindowTest, AMoveDragWithTheButtonHeldFollowsThePointerUntilItsRelease) {
  const auto window = open(main_window_options());
  ASSERT_NE(window, nullptr);
  const HWND handle = handle_of(*window);
  const RECT before = window_rect(handle);
  POINT in_client{100, 100};
  ClientToScreen(handle, &in_client);
  // Reading the cursor back gives the point where it really landed, which is the baseline for the
  // drag offset.
  SetCursorPos(in_client.x, in_client.y);
  POINT pressed{};
  GetCursorPos(&pressed);
  send_mouse(MOUSEEVENTF_LEFTDOWN);
  // The press reaches the window first, as a press on the page does. (Wine's
  // move loop starts from the place of the thread's last message.)
  MSG press{};
  // Polls for up to 20 seconds, removing only a left-button press addressed to this window.
  const auto press_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (PeekMessageW(&press, handle, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE) == FALSE &&
         std::chrono::steady_clock::now() < press_deadline) {
    Sleep(10);
  }
  ASSERT_EQ(press.message, static_cast<UINT>(WM_LBUTTONDOWN)) << "the press never reached the window";
  // start_move_drag keeps this thread inside the move loop until the release, so the motion and
  // release must come from another thread. That thread first waits for the loop to begin.
  const DWORD main_thread = GetCurrentThreadId();
  bool entered = false;
  POINT released{};
  std::thread user([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(entered = in_move_loop(main_thread)) && std::chrono::steady_clock::now() < deadline) {
      Sleep(10);
    }
    // Ten relative steps of 6 by 4 are sent only if the loop was entered. The release is sent in
    // every case, so start_move_drag always returns.
    for (int step = 0; entered && step < 10; ++step) {
      send_mouse(MOUSEEVENTF_MOVE, 6, 4);
      Sleep(10);
    }
    // The pointer is read just before the button goes up. The window's offset must equal the
    // pointer's offset from press to release.
    GetCursorPos(&released);
    send_mouse(MOUSEEVENTF_LEFTUP);
  });
  const auto dragged = window->start_move_drag();
  user.join();
  ASSERT_TRUE(dragged.ok()) << dragged.error().debug_text();
  ASSERT_TRUE(entered) << "the move loop never began";
  const RECT after = window_rect(handle);
  EXPECT_NE(released.x, pressed.x);
  EXPECT_EQ(after.left - before.left, released.x - pressed.x);
  EXPECT_EQ(after.top - before.top, released.y - pressed.y);
}

TEST_F(Win32WindowTest, ActionsOfADestroyedWindowAreRefused) {
  const auto window = open(main_window_options());
  ASSERT_NE(window, nullptr);
  window->destroy();
  // After destroy, both actions are refused with the same message.
  for (const auto& outcome : {window->start_move_drag(), window->toggle_maximized()}) {
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().details, "the window is gone");
  }
}

// A fatal stop in the loop's own event handling: the start routine ends with
// 101. The entry routine takes no arguments, so its state is its own.
void entry_with_fatal_close() {
  // If the loop or the window cannot be made, the routine returns early without raising any fatal
  // stop.
  auto loop = create_event_loop();
  if (!loop) {
    return;
  }
  WindowEvents events;
  // The fatal stop is raised from inside the loop's own handling of WM_CLOSE.
  events.close_requested = [] { shell::raise_fatal("the close handler gave up"); };
  auto window = create_window(**loop, main_window_options(), std::move(events));
  if (!window) {
    return;
  }
  // The close is posted before run, so it is delivered once run starts pumping messages.
  PostMessageW(dynamic_cast<win32::Win32Window&>(**window).handle(), WM_CLOSE, 0, 0);
  (*loop)->run();
}

TEST(Win32FatalStop, InTheLoopsOwnHandlingEndsTheStartRoutineWith101) {
  EXPECT_EQ(shell::run_start_routine(&entry_with_fatal_close), 101);
}

}  // namespace
}  // namespace mervolt::platform
