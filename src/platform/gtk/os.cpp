// Linux services behind platform/os.hpp.
#include "platform/os.hpp"

#include <gio/gio.h>
#include <pthread.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace mervolt::platform {
namespace {

// The kernel keeps at most 15 bytes of a thread name plus its terminator.
constexpr std::size_t max_thread_name_bytes = 15;

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GFree {
  void operator()(gchar* text) const { g_free(text); }
};
using GString = std::unique_ptr<gchar, GFree>;

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using FilePtr = std::unique_ptr<GFile, GObjectUnref>;

shell::Error open_error(std::string_view target, const GError* error) {
  std::string details{target};
  details += ": ";
  details += error != nullptr ? error->message : "unknown error";
  return shell::Error{"ShellOpen", std::move(details)};
}

// A text with a scheme goes to the handler as it is; anything else is taken as
// a path, relative to the working folder when it is not absolute.
std::string as_uri(const std::string& target) {
  if (g_uri_peek_scheme(target.c_str()) != nullptr) {
    return target;
  }
  FilePtr file{g_file_new_for_commandline_arg(target.c_str())};
  GString uri{g_file_get_uri(file.get())};
  return uri ? std::string{uri.get()} : target;
}

shell::Result<void> launch_default(const std::string& target) {
  const std::string uri = as_uri(target);
  GError* raw_error = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw_error) != FALSE) {
    return {};
  }
  ErrorPtr error{raw_error};
  return open_error(target, error.get());
}

// The program gets the target as its one argument; no shell reads either.
shell::Result<void> launch_program(const std::string& target, const std::string& program) {
  gchar* argv[] = {const_cast<gchar*>(program.c_str()), const_cast<gchar*>(target.c_str()),
                   nullptr};
  GError* raw_error = nullptr;
  const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH);
  if (g_spawn_async(nullptr, argv, nullptr, flags, nullptr, nullptr, nullptr, &raw_error) !=
      FALSE) {
    return {};
  }
  ErrorPtr error{raw_error};
  return open_error(target, error.get());
}

}  // namespace

std::uint64_t current_thread_id() { return static_cast<std::uint64_t>(gettid()); }

void describe_current_thread(std::string_view name, bool is_main_thread) {
  // The main thread's system name is the process's own (ps, top, pkill).
  if (is_main_thread) {
    return;
  }
  const std::string truncated{name.substr(0, max_thread_name_bytes)};
  pthread_setname_np(pthread_self(), truncated.c_str());
}

std::int32_t fill_random(std::span<std::uint8_t> buffer) {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    const ssize_t got = getrandom(buffer.data() + filled, buffer.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    filled += static_cast<std::size_t>(got);
  }
  return 0;
}

std::string random_error_text(std::int32_t code) {
  char buffer[256] = {};
  // The GNU form may return a static text instead of filling the buffer.
  const char* text = strerror_r(code, buffer, sizeof buffer);
  return text != nullptr ? std::string{text} : std::string{"unknown error"};
}

void fail_fast() { std::abort(); }

shell::Result<void> open_with_default_handler(std::string_view target,
                                              std::optional<std::string_view> program) {
  const std::string owned_target{target};
  if (program) {
    return launch_program(owned_target, std::string{*program});
  }
  return launch_default(owned_target);
}

}  // namespace mervolt::platform
