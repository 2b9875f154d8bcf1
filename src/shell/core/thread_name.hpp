// The name that diagnostics give the calling thread, and which thread is main.
#pragma once

#include <string>
#include <string_view>

namespace mervolt::shell {

// Names the calling thread for diagnostics and gives the system the name too
// where that does not rename the process.
void set_current_thread_name(std::string_view name);

// The calling thread's name, "<unnamed>" when it has none.
[[nodiscard]] std::string current_thread_name();

// Marks the calling thread as the process's main thread.
void record_main_thread();

[[nodiscard]] bool on_main_thread();

}  // namespace mervolt::shell
