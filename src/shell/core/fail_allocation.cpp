#include "shell/core/fail_allocation.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "platform/os.hpp"

namespace mervolt::shell {

void fail_allocation(std::size_t size, std::size_t /*alignment*/) noexcept {
  // The heap is exhausted: the line is put together on the stack.
  constexpr std::string_view head = "memory allocation of ";
  constexpr std::string_view tail = " bytes failed\n";
  std::array<char, 96> line{};
  char* at = line.data();
  at = std::copy(head.begin(), head.end(), at);
  at = std::to_chars(at, line.data() + line.size(), size).ptr;
  at = std::copy(tail.begin(), tail.end(), at);
  std::fwrite(line.data(), 1, static_cast<std::size_t>(at - line.data()), stderr);
  std::fflush(stderr);
  platform::fail_fast();
}

}  // namespace mervolt::shell
