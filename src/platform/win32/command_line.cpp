#include "platform/win32/command_line.hpp"

namespace mervolt::platform::win32 {

// The reading rules: backslashes are literal unless a quote follows them; 2n
// backslashes before a quote give n and the quote delimits, 2n+1 give n and
// a literal quote.
std::wstring quote_argument(std::wstring_view argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      quoted.append(2 * backslashes + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    backslashes = 0;
    quoted += c;
  }
  // Doubled before the closing quote, so that they stay backslashes.
  quoted.append(2 * backslashes, L'\\');
  quoted += L'"';
  return quoted;
}

}  // namespace mervolt::platform::win32
