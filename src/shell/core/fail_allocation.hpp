// The end of the process after a failed allocation.
#pragma once

#include <cstddef>

namespace mervolt::shell {

// Writes one line with the size asked for and ends the process at once,
// without clean-ups. Allocates nothing itself.
[[noreturn]] void fail_allocation(std::size_t size, std::size_t alignment) noexcept;

}  // namespace mervolt::shell
