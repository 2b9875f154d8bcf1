// Standard error, captured: fd 2 goes through a pipe whose reader keeps a copy
// and passes everything on to the original standard error.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>

namespace mervolt::harness {

class StderrTee {
 public:
  // Redirects fd 2 for the rest of the process.
  StderrTee();
  StderrTee(const StderrTee&) = delete;
  StderrTee& operator=(const StderrTee&) = delete;

  std::string text();
  bool wait_for(std::string_view needle, std::chrono::milliseconds timeout);

 private:
  void pump(int from, int to);

  std::mutex mutex_;
  std::condition_variable grown_;
  std::string captured_;
};

}  // namespace mervolt::harness
