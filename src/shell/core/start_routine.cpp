#include "shell/core/start_routine.hpp"

#include <cstdio>
#include <cstdlib>

#include "shell/core/fatal_stop.hpp"
#include "shell/core/thread_name.hpp"

namespace mervolt::shell {

int run_start_routine(void (*entry)()) {
  // Recorded first, so that naming sees the main thread and leaves its
  // system name (the process's) alone where the platform asks for that.
  record_main_thread();
  set_current_thread_name("main");
  int status = 0;
  try {
    entry();
  } catch (const FatalStop&) {
    // The diagnostic was written when the stop was raised.
    status = fatal_exit_status;
  } catch (...) {
    // Any other exception ends the process the same way, with its diagnostic.
    report_unexpected_exception();
    status = fatal_exit_status;
  }
  std::fflush(stdout);
  return status;
}

void exit_after_event_loop(int exit_code) {
  std::fflush(stdout);
  std::exit(exit_code);
}

}  // namespace mervolt::shell
