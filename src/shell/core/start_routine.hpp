// The process's start routine: names and records the main thread, runs the
// entry routine and turns a fatal stop, or any other exception, into exit
// status 101.
#pragma once

namespace mervolt::shell {

inline constexpr int fatal_exit_status = 101;

// 0 when `entry` returns, fatal_exit_status when a fatal stop or any other
// exception comes out of it (the latter after its diagnostic).
[[nodiscard]] int run_start_routine(void (*entry)());

}  // namespace mervolt::shell
