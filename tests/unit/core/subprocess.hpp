// Runs a program to its end and collects what it wrote and how it ended.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mervolt::testing {

struct Finished {
  std::string out;
  std::string err;
  int pid = 0;
  std::optional<int> exit_status;  // set when the program exited
  std::optional<int> signal;       // set when a signal ended it
};

// The program sees this process's environment without the `unset` names.
Finished run_program(const std::vector<std::string>& argv,
                     const std::vector<std::string>& unset = {});

// The text split at line feeds; a final line feed ends the last line.
std::vector<std::string> lines_of(const std::string& text);

}  // namespace mervolt::testing
