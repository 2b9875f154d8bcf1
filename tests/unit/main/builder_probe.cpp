// Starts the way the program does, with a random source that fails, so that
// the builder's fatal stop can be read from outside.
#include <cerrno>

#include "shell/app/builder.hpp"
#include "shell/ipc/ipc_key.hpp"
#include "shell/core/start_routine.hpp"

namespace {

void entry() {
  mervolt::shell::set_random_source_for_testing(
      [](std::span<std::uint8_t>) { return std::int32_t{EIO}; });
  auto builder = mervolt::shell::new_builder();
}

}  // namespace

int main() { return mervolt::shell::run_start_routine(&entry); }
