// A small program whose start routine meets one fatal path, chosen by its
// first argument; fatal_paths_test runs it and reads what it leaves.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "shell/core/fatal_stop.hpp"
#include "shell/ipc/ipc_key.hpp"
#include "shell/core/start_routine.hpp"
#include "shell/core/thread_name.hpp"

namespace {

using namespace mervolt::shell;

void entry_returns() { std::fputs("entry ran", stdout); }  // no line feed: the flush shows it

// The first stop is caught, so it is reported and the entry carries on; the second reaches the
// start routine.
void entry_stops_twice() {
  try {
    raise_fatal("the first stop");
  } catch (const FatalStop&) {
  }
  raise_fatal("the second stop");
}

void entry_key_fails() {
  // For any buffer the replaced source returns EAGAIN, which draw_ipc_key is expected to report as
  // an error.
  set_random_source_for_testing([](std::span<std::uint8_t>) { return std::int32_t{EAGAIN}; });
  auto key = draw_ipc_key();
  if (!key) {
    // The key's error is passed along, to be appended to the message.
    raise_fatal("failed to generate invoke key", key.error());
  }
}

void entry_stops_in_callback() {
  // The stop cannot leave guard_callback, so the test expects an abort rather than 101.
  guard_callback([] { raise_fatal("stopped inside a callback"); });
}

void entry_throws() { throw std::runtime_error("thrown past the entry"); }
// An int is not a standard exception, so the start routine must report an unknown type.
void entry_throws_unknown() { throw 42; }
void entry_throws_in_callback() {
  guard_callback([] { throw std::out_of_range("thrown inside a callback"); });
}

// The stop is caught on the worker, so nothing reaches the start routine and the entry returns
// normally. Without a name the thread is shown as <unnamed>.
void stop_on_other_thread(bool named) {
  std::thread worker([named] {
    if (named) {
      set_current_thread_name("worker");
    }
    try {
      raise_fatal("stopped on another thread");
    } catch (const FatalStop&) {
    }
  });
  // Joining before returning makes sure the worker's diagnostic is written before the process
  // ends.
  worker.join();
}

void entry_stops_on_named_thread() { stop_on_other_thread(true); }
void entry_stops_on_unnamed_thread() { stop_on_other_thread(false); }

void entry_long_message() { raise_fatal(std::string(2000, 'x')); }

void entry_allocation_fails() {
  // Far beyond any address space, so the allocation fails at once.
  volatile std::size_t huge = std::size_t{1} << 62;
  char* block = new char[huge];
  // Used, so that the optimiser cannot drop the allocation.
  std::printf("%p\n", static_cast<void*>(block));
  delete[] block;
}

struct Mode {
  std::string_view name;
  void (*entry)();
};

constexpr Mode modes[] = {
    {"returns", entry_returns},
    {"stops-twice", entry_stops_twice},
    {"key-fails", entry_key_fails},
    {"stops-in-callback", entry_stops_in_callback},
    {"throws", entry_throws},
    {"throws-unknown", entry_throws_unknown},
    {"throws-in-callback", entry_throws_in_callback},
    {"named-thread", entry_stops_on_named_thread},
    {"unnamed-thread", entry_stops_on_unnamed_thread},
    {"long-message", entry_long_message},
    {"allocation-fails", entry_allocation_fails},
};

}  // namespace

// The first argument picks the entry, and the start routine's result becomes the exit status. A
// missing or unknown mode prints a line and exits with 2, without running the start routine.
int main(int argc, char** argv) {
  const std::string_view wanted = argc > 1 ? argv[1] : "";
  for (const Mode& mode : modes) {
    if (mode.name == wanted) {
      return run_start_routine(mode.entry);
    }
  }
  std::fprintf(stderr, "unknown mode\n");
  return 2;
}
