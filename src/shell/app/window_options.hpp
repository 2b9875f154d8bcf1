// A window configuration as the platform's window options.
#pragma once

#include <optional>

#include "platform/window.hpp"
#include "shell/context/window_config.hpp"

namespace mervolt::shell {

// Each optional pair (position, minimum, maximum size) is passed on only when
// both of its halves are present.
[[nodiscard]] platform::WindowOptions window_options(const WindowConfig& config,
                                                     const std::optional<platform::Icon>& icon);

}  // namespace mervolt::shell
