// Operating-system services that the shell needs outside any window:
// thread identity, the random source, the fail-fast end and the desktop's
// default handler. Implemented once per system (linux/, win32/).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "shell/core/result.hpp"

namespace mervolt::platform {

// The system's identifier of the calling thread (gettid, GetCurrentThreadId).
[[nodiscard]] std::uint64_t current_thread_id();

// Gives the calling thread a system-visible name where the system has one that
// does not rename the process. `is_main_thread` lets a backend leave the main
// thread's system name alone where that name is the process's own.
void describe_current_thread(std::string_view name, bool is_main_thread);

// Fills `buffer` from the operating system's random source. 0 on success, else
// the system's error code.
[[nodiscard]] std::int32_t fill_random(std::span<std::uint8_t> buffer);

// The system's own text for an error code of fill_random.
[[nodiscard]] std::string random_error_text(std::int32_t code);

// Ends the process at once, without clean-ups (fail-fast, code 7 on Windows).
[[noreturn]] void fail_fast();

// Hands `target` (an address or a path) to the desktop's default handler, or
// to `program` when one is named.
shell::Result<void> open_with_default_handler(std::string_view target,
                                              std::optional<std::string_view> program);

}  // namespace mervolt::platform
