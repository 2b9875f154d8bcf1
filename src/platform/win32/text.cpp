/*
 * Converts between UTF-8 and UTF-16 for the wide Win32 calls and builds readable error texts.
 * widen and narrow each make two calls, one to measure the result and one to fill it.
 * system_error_text and hresult_text both put the numeric code first and append the system's
 * message from message_text when one exists. last_error reads the thread's error code and wraps it
 * with that text.
 */
#include "platform/win32/text.hpp"

#include <array>
#include <cstdio>

namespace mervolt::platform::win32 {
namespace {

// The system's message for `code`, without its trailing line break.
std::string message_text(DWORD code) {
  std::array<wchar_t, 512> buffer{};
  // On failure FormatMessageW returns 0, which gives an empty view and lets callers fall back to
  // the bare code.
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                     buffer.data(), static_cast<DWORD>(buffer.size()), nullptr);
  std::wstring_view text{buffer.data(), length};
  // Trailing carriage returns, line feeds and spaces are stripped, so the text can be joined after
  // a colon.
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
    text.remove_suffix(1);
  }
  return narrow(text);
}

}  // namespace

std::wstring widen(std::string_view text) {
  // A length of zero makes the conversion call fail, so empty input is answered here.
  if (text.empty()) {
    return {};
  }
  const int size = static_cast<int>(text.size());
  // The explicit length means the input needs no terminator and none is counted in the result.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string narrow(std::wstring_view text) {
  if (text.empty()) {
    return {};
  }
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::string system_error_text(DWORD code) {
  // For example, code 5 gives "os error 5: " followed by the system text, or just "os error 5"
  // when the system has no message.
  std::string text = "os error " + std::to_string(code);
  const std::string message = message_text(code);
  return message.empty() ? text : text + ": " + message;
}

std::string hresult_text(HRESULT result) {
  std::array<char, 24> hex{};
  std::snprintf(hex.data(), hex.size(), "0x%08lX", static_cast<unsigned long>(result));
  std::string text = std::string{"HRESULT "} + hex.data();
  // The HRESULT's bits are passed as a message identifier.
  const std::string message = message_text(static_cast<DWORD>(result));
  return message.empty() ? text : text + ": " + message;
}

shell::Error last_error(std::string kind, std::string_view what) {
  // The code is read first, before building the strings can make other calls that change the
  // thread's last error.
  const DWORD code = GetLastError();
  return shell::Error{std::move(kind), std::string{what} + ": " + system_error_text(code)};
}

}  // namespace mervolt::platform::win32
