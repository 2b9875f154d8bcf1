// The fallback line reaches standard error in one write(2), so that nothing
// another thread or process writes can land inside it. Standard error is
// pointed at a packet socket for the call: every write arrives as a packet
// of its own.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "shell/assets/page_file_intake.hpp"
#include "shell/assets/page_files.hpp"
#include "test_tables.hpp"

namespace mervolt::shell {
namespace {

using testing::fixture_store;
using testing::linux_origin;

// Each write(2) made to standard error while `call` runs, in order.
std::vector<std::string> writes_to_stderr_during(const std::function<void()>& call) {
  std::array<int, 2> ends{};
  if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends.data()) != 0) {
    ADD_FAILURE() << "socketpair failed";
    return {};
  }
  const int saved = dup(STDERR_FILENO);
  dup2(ends[1], STDERR_FILENO);
  call();
  dup2(saved, STDERR_FILENO);
  close(saved);
  close(ends[1]);

  std::vector<std::string> writes;
  std::array<char, 65536> packet{};
  for (;;) {
    const ssize_t got = recv(ends[0], packet.data(), packet.size(), MSG_DONTWAIT);
    if (got <= 0) break;
    writes.emplace_back(packet.data(), static_cast<std::size_t>(got));
  }
  close(ends[0]);
  return writes;
}

TEST(FallbackLine, GoesToStandardErrorInOneWrite) {
  const std::string url = "mervolt://localhost/a%0Aforged";
  const std::vector<std::string> one_line{"Asset `a\\nforged` not found; fallback to a\\nforged.html\n"};

  EXPECT_EQ(writes_to_stderr_during([&] { (void)serve_page_file({url, "GET", {}, {}}, fixture_store(), linux_origin); }),
            one_line);
  EXPECT_EQ(writes_to_stderr_during([&] {
              (void)intake_page_file_request({url, "GET", {}, {}}, fixture_store(), linux_origin);
            }),
            one_line);
}

TEST(FallbackLine, AHitWritesNothing) {
  EXPECT_TRUE(writes_to_stderr_during([] {
                (void)serve_page_file({"mervolt://localhost/vite.svg", "GET", {}, {}}, fixture_store(),
                                      linux_origin);
              }).empty());
}

}  // namespace
}  // namespace mervolt::shell
