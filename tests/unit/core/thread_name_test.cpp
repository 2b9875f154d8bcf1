#include <gtest/gtest.h>

#include <pthread.h>

#include <string>
#include <thread>

#include "shell/core/thread_name.hpp"

namespace {

using namespace mervolt::shell;

std::string system_name() {
  char name[32] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

TEST(ThreadName, UnnamedThreadReadsUnnamed) {
  std::string seen;
  std::thread([&] { seen = current_thread_name(); }).join();
  EXPECT_EQ(seen, "<unnamed>");
}

TEST(ThreadName, OtherThreadsGetTheSystemNameTooCutToFifteenBytes) {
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

TEST(ThreadName, MainThreadKeepsTheProcessName) {
  record_main_thread();
  const std::string before = system_name();
  set_current_thread_name("main");
  EXPECT_EQ(current_thread_name(), "main");
  EXPECT_EQ(system_name(), before);
  EXPECT_TRUE(on_main_thread());
  bool other_is_main = true;
  std::thread([&] { other_is_main = on_main_thread(); }).join();
  EXPECT_FALSE(other_is_main);
}

}  // namespace
