// Windows services behind platform/os.hpp.
#include "platform/os.hpp"

// clang-format off
#include <windows.h>
#include <bcrypt.h>
#include <ntsecapi.h>
#include <shellapi.h>
// clang-format on

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

#include "platform/win32/command_line.hpp"
#include "platform/win32/kernel32_functions.hpp"
#include "platform/win32/random_status.hpp"
#include "platform/win32/text.hpp"

namespace mervolt::platform {
namespace {

constexpr unsigned int fail_fast_code = 7;  // FAST_FAIL_FATAL_APP_EXIT

// ShellExecuteW reports success with a value above 32.
constexpr INT_PTR shell_execute_success_above = 32;

// The calls take ULONG lengths: larger buffers are filled piece by piece.
template <typename Fill>
bool fill_in_pieces(std::span<std::uint8_t> buffer, Fill fill) {
  // With a 32-bit ULONG this is 4294967295, so a buffer of 4294967305 bytes is filled by two calls
  // with lengths 4294967295 and 10.
  constexpr std::size_t piece = std::numeric_limits<ULONG>::max();
  for (std::size_t done = 0; done < buffer.size(); done += piece) {
    const auto length = static_cast<ULONG>(std::min(piece, buffer.size() - done));
    if (!fill(buffer.data() + done, length)) {
      return false;
    }
  }
  return true;
}

}  // namespace

// The 32-bit thread identifier is widened to the platform's 64-bit type.
std::uint64_t current_thread_id() { return GetCurrentThreadId(); }

void describe_current_thread(std::string_view name, bool /*is_main_thread*/) {
  const std::wstring description = win32::widen(name);
  // The result is ignored: on systems without thread descriptions the name is simply not set.
  win32::Kernel32Functions{}.set_thread_description(GetCurrentThread(), description.c_str());
}

std::int32_t fill_random(std::span<std::uint8_t> buffer) {
  if (buffer.empty()) {
    return 0;
  }
  NTSTATUS first_status = 0;
  // The lambda stores each call's status, and filling stops at the first failure, so after a
  // failure first_status holds the status that failed.
  const bool preferred = fill_in_pieces(buffer, [&](std::uint8_t* bytes, ULONG length) {
    first_status = BCryptGenRandom(nullptr, bytes, length, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    return !win32::is_error_status(first_status);
  });
  if (preferred) {
    return 0;
  }
  // RtlGenRandom refills the whole buffer from the start, not only the pieces that failed.
  const bool fallback = fill_in_pieces(buffer, [](std::uint8_t* bytes, ULONG length) {
    return RtlGenRandom(bytes, length) != FALSE;
  });
  // Only a double failure is reported. For example, a status of 0xC000000D becomes 0x4000000D.
  return fallback ? 0 : win32::random_error_code(first_status);
}

std::string random_error_text(std::int32_t code) {
  std::array<char, 16> hex{};
  // "0x" and eight hex digits plus the terminator fit in 11 of the 16 characters, so 0x4000000D
  // gives "status 0x4000000D".
  std::snprintf(hex.data(), hex.size(), "0x%08lX", static_cast<unsigned long>(code));
  return std::string{"status "} + hex.data();
}

void fail_fast() {
  // The fail-fast service: interrupt 0x29 with the code in ecx/rcx.
  asm volatile("int $0x29" : : "c"(fail_fast_code) : "memory");
  __builtin_unreachable();
}

shell::Result<void> open_with_default_handler(std::string_view target,
                                              std::optional<std::string_view> program) {
  const std::wstring wide_target = win32::widen(target);
  HINSTANCE result = nullptr;
  // With a program, that program is started with the quoted target as its single argument; without
  // one, the target itself is opened through its association.
  if (program) {
    const std::wstring wide_program = win32::widen(*program);
    const std::wstring parameters = win32::quote_argument(wide_target);
    result = ShellExecuteW(nullptr, L"open", wide_program.c_str(), parameters.c_str(), nullptr, SW_SHOW);
  } else {
    result = ShellExecuteW(nullptr, L"open", wide_target.c_str(), nullptr, nullptr, SW_SHOW);
  }
  // ShellExecuteW returns a status in the HINSTANCE, so it is read as an integer. Values up to 32
  // are error codes and are turned into system text, for example 2 as "os error 2: ...".
  const auto code = reinterpret_cast<INT_PTR>(result);
  if (code > shell_execute_success_above) {
    return {};
  }
  return shell::Error{"ShellOpen", std::string{target} + ": " +
                                       win32::system_error_text(static_cast<DWORD>(code))};
}

}  // namespace mervolt::platform
