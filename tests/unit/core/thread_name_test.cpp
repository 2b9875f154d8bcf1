/*
 * Checks that thread names belong to each thread: a new thread reads "<unnamed>", a name set on
 * one thread is not seen on another, and only the thread that called record_main_thread counts as
 * main.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "shell/core/thread_name.hpp"

namespace {

using namespace mervolt::shell;

TEST(ThreadName, UnnamedThreadReadsUnnamed) {
  std::string seen;
  // join() comes before the check, so seen is written before it is read.
  std::thread([&] { seen = current_thread_name(); }).join();
  EXPECT_EQ(seen, "<unnamed>");
}

TEST(ThreadName, NamesAreKeptPerThread) {
  set_current_thread_name("first");
  std::string other;
  std::thread([&] {
    set_current_thread_name("second");
    other = current_thread_name();
  }).join();
  EXPECT_EQ(current_thread_name(), "first");
  EXPECT_EQ(other, "second");
}

TEST(ThreadName, OnlyTheRecordedThreadIsMain) {
  record_main_thread();
  EXPECT_TRUE(on_main_thread());
  bool other_is_main = true;
  std::thread([&] { other_is_main = on_main_thread(); }).join();
  EXPECT_FALSE(other_is_main);
}

}  // namespace
