// The system-visible names on Linux: other threads get theirs, the main
// thread keeps the process's name.
#include <gtest/gtest.h>

#include <pthread.h>

#include <string>
#include <thread>

#include "shell/core/thread_name.hpp"

namespace {

using namespace mervolt::shell;

// Reads the name the OS holds for the calling thread. 32 bytes is more than the 16 that Linux
// allows for a thread name, including its terminating NUL.
std::string system_name() {
  char name[32] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

// The shell keeps the full name, while the system copy is its first 15 bytes: "a-rather-long-w" is
// exactly 15 characters.
TEST(ThreadSystemName, OtherThreadsGetTheSystemNameTooCutToFifteenBytes) {
  std::string shown;
  std::string system;
  std::thread([&] {
    set_current_thread_name("a-rather-long-worker-name");
    shown = current_thread_name();
    system = system_name();
  }).join();
  EXPECT_EQ(shown, "a-rather-long-worker-name");
  EXPECT_EQ(system, "a-rather-long-w");
}

// After record_main_thread, naming this thread changes only the shell's own name; the system name
// read before stays as it was.
TEST(ThreadSystemName, MainThreadKeepsTheProcessName) {
  record_main_thread();
  const std::string before = system_name();
  set_current_thread_name("main");
  EXPECT_EQ(current_thread_name(), "main");
  EXPECT_EQ(system_name(), before);
}

}  // namespace
