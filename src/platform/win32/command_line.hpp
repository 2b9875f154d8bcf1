// One argument written into a Windows command line so that the program's
// start-up code (CommandLineToArgvW, the C runtime) reads it back unchanged.
#pragma once

#include <string>
#include <string_view>

namespace mervolt::platform::win32 {

// The argument in double quotes: each quote escaped with a backslash, and the
// backslashes that precede a quote or the closing quote doubled.
[[nodiscard]] std::wstring quote_argument(std::wstring_view argument);

}  // namespace mervolt::platform::win32
