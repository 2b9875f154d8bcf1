// Arguments handed to a named program: written into the command line so that
// CommandLineToArgvW gives each back unchanged, and through the real open
// call to a program that writes down what it received.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/os.hpp"
#include "platform/win32/command_line.hpp"
#include "platform/win32/text.hpp"

namespace mervolt::platform {
namespace {

// The arguments after the program name, as the program's start-up reads them.
std::vector<std::wstring> arguments_of(const std::wstring& command_line) {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(command_line.c_str(), &count);
  std::vector<std::wstring> arguments;
  for (int i = 1; words != nullptr && i < count; ++i) {
    arguments.emplace_back(words[i]);
  }
  LocalFree(words);
  return arguments;
}

struct QuoteCase {
  const char* name;
  std::wstring_view argument;
  std::wstring_view quoted;
};

const QuoteCase quote_cases[] = {
    {"plain", L"https://example.com", L"\"https://example.com\""},
    {"spaces_and_tabs", L"C:\\My Files\\a\tb.txt", L"\"C:\\My Files\\a\tb.txt\""},
    {"empty", L"", L"\"\""},
    {"quote_inside", L"a\" b", L"\"a\\\" b\""},
    {"quote_alone", L"\"", L"\"\\\"\""},
    {"quotes_at_both_ends", L"\"x\"", L"\"\\\"x\\\"\""},
    {"backslashes_before_a_quote", L"a\\\\\"b", L"\"a\\\\\\\\\\\"b\""},
    {"trailing_backslash", L"C:\\folder\\", L"\"C:\\folder\\\\\""},
    {"trailing_backslashes", L"x\\\\", L"\"x\\\\\\\\\""},
    {"backslashes_elsewhere_kept", L"\\\\server\\share\\a b", L"\"\\\\server\\share\\a b\""},
    {"closing_quote_then_more", L"\" \"C:\\other.exe", L"\"\\\" \\\"C:\\other.exe\""},
    {"non_latin", L"\x6307\x7D0B \"x\"", L"\"\x6307\x7D0B \\\"x\\\"\""},
};

class QuoteArgument : public testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteArgument, ComesBackWholeFromCommandLineToArgvW) {
  const std::wstring quoted = win32::quote_argument(GetParam().argument);
  EXPECT_EQ(quoted, GetParam().quoted);
  const std::vector<std::wstring> expected{std::wstring(GetParam().argument)};
  EXPECT_EQ(arguments_of(L"program.exe " + quoted), expected);
  // Between other arguments it stays one argument too.
  const std::vector<std::wstring> among{L"first", std::wstring(GetParam().argument), L"last"};
  EXPECT_EQ(arguments_of(L"program.exe first " + quoted + L" last"), among);
}

INSTANTIATE_TEST_SUITE_P(Arguments, QuoteArgument, testing::ValuesIn(quote_cases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// The echo program next to this test writes what it received into the file
// named by the environment, one argument a line.
std::wstring echo_program() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"mervolt_win32_argument_echo.exe";
}

std::string received_by_echo(const std::string& target) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  const std::wstring record = std::wstring(folder) + L"mervolt-argument-echo-" +
                              std::to_wstring(GetCurrentProcessId()) + L".txt";
  DeleteFileW(record.c_str());
  SetEnvironmentVariableW(L"MERVOLT_ARGUMENT_ECHO_FILE", record.c_str());

  const auto opened = open_with_default_handler(target, win32::narrow(echo_program()));
  if (!opened.ok()) return "open failed: " + opened.error().debug_text();
  // The program runs on its own; its record is complete once it ends in
  // "end\n".
  for (int tick = 0; tick < 300; ++tick) {
    std::ifstream file(std::filesystem::path(record), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    if (text.str().ends_with("end\n")) {
      DeleteFileW(record.c_str());
      return text.str();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return "no record from the echo program";
}

TEST(OpenWithProgram, TheProgramGetsTheTargetAsItsOneArgument) {
  for (const std::string& target : {std::string("C:\\My Files\\say \"hi\" \\\" --flag \\"),
                                   std::string("\" \"C:\\other.exe"), std::string("\xE6\x8C\x87 \"x\"")}) {
    EXPECT_EQ(received_by_echo(target), target + "\nend\n") << target;
  }
}

}  // namespace
}  // namespace mervolt::platform
