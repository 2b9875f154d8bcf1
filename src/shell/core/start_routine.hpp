// The process's start routine and the two ways the process ends:
//   - a normal run ends inside run_application once the event loop returns
//     (the last window is gone): exit_after_event_loop, status 0;
//   - a fatal stop, or any other exception, travels up to the start routine,
//     which returns 101 to main.
#pragma once

namespace mervolt::shell {

inline constexpr int fatal_exit_status = 101;

// Names and records the main thread and runs `entry`. 0 when `entry` returns,
// fatal_exit_status when a fatal stop or any other exception comes out of it
// (the latter after its diagnostic).
[[nodiscard]] int run_start_routine(void (*entry)());

// Ends the process with the event loop's exit code through the normal process
// exit, which runs the run-time's clean-ups; the entry routine does not resume.
[[noreturn]] void exit_after_event_loop(int exit_code);

}  // namespace mervolt::shell
