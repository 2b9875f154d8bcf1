/*
 * Redirects standard error into a pipe and keeps a copy of everything written to it. The
 * constructor swaps fd 2 for the pipe's write end and starts a detached reader that copies each
 * chunk to the saved original stderr, appends it to captured_ under mutex_ and wakes waiters on
 * grown_. text and wait_for read that copy.
 */
#include "stderr_tee.hpp"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <thread>

namespace mervolt::harness {

StderrTee::StderrTee() {
  std::array<int, 2> ends{};
  // If pipe fails, fd 2 is left alone and the copy stays empty.
  if (pipe(ends.data()) != 0) {
    std::perror("harness: pipe");
    return;
  }
  // Flushed before dup2, so text already buffered goes to the original standard error and not into
  // the pipe.
  std::fflush(stderr);
  const int original = dup(STDERR_FILENO);
  dup2(ends[1], STDERR_FILENO);
  close(ends[1]);
  // Runs until the process ends; the process never waits for it.
  std::thread([this, from = ends[0], original] { pump(from, original); }).detach();
}

void StderrTee::pump(int from, int to) {
  std::array<char, 4096> chunk{};
  while (true) {
    const ssize_t got = read(from, chunk.data(), chunk.size());
    // End of file, once every write end is closed, or a read error stops the pump.
    if (got <= 0) {
      return;
    }
    (void)!write(to, chunk.data(), static_cast<std::size_t>(got));
    {
      const std::lock_guard lock(mutex_);
      captured_.append(chunk.data(), static_cast<std::size_t>(got));
    }
    grown_.notify_all();
  }
}

std::string StderrTee::text() {
  const std::lock_guard lock(mutex_);
  return captured_;
}

bool StderrTee::wait_for(std::string_view needle, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate is checked before waiting, so text already captured returns true at once.
  return grown_.wait_for(lock, timeout, [&] { return captured_.find(needle) != std::string::npos; });
}

}  // namespace mervolt::harness
