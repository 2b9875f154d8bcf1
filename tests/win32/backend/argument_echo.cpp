// Writes the arguments it was started with, one a line and "end" last, into
// the file that MERVOLT_ARGUMENT_ECHO_FILE names.
#include <windows.h>
#include <shellapi.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win32/text.hpp"

int main() {
  wchar_t record[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"MERVOLT_ARGUMENT_ECHO_FILE", record, MAX_PATH) == 0) return 2;
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr) return 3;
  std::string text;
  for (int i = 1; i < count; ++i) {
    text += mervolt::platform::win32::narrow(words[i]);
    text += '\n';
  }
  LocalFree(words);
  text += "end\n";
  // Written whole under a temporary name, then moved into place.
  const std::wstring partial = std::wstring(record) + L".partial";
  {
    std::ofstream file(std::filesystem::path(partial), std::ios::binary);
    file << text;
  }
  return MoveFileExW(partial.c_str(), record, MOVEFILE_REPLACE_EXISTING) ? 0 : 4;
}
