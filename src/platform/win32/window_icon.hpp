// A window icon made from RGBA pixels.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/window.hpp"

namespace mervolt::platform::win32 {

struct IconDestroy {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
using IconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, IconDestroy>;

// The colour plane CreateIcon takes: BGRA, rows from the top.
[[nodiscard]] std::vector<std::uint8_t> bgra_pixels(const Icon& icon);

// The AND mask: one bit a pixel, set where the pixel is fully transparent,
// rows padded to 16 bits.
[[nodiscard]] std::vector<std::uint8_t> and_mask(const Icon& icon);

// nullptr when the pixels do not match the size or the system refuses them.
[[nodiscard]] IconHandle create_icon(const Icon& icon);

}  // namespace mervolt::platform::win32
