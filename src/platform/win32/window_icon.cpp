/*
 * Turns an RGBA icon into the two planes CreateIcon takes, a BGRA colour plane and a one-bit AND
 * mask, and makes the icon from them. The size check runs first, because both converters index the
 * pixels by width and height.
 */
#include "platform/win32/window_icon.hpp"

namespace mervolt::platform::win32 {
namespace {

constexpr std::size_t bytes_per_pixel = 4;

// Rounds up to whole 16-bit words: width 20 gives 4 bytes, width 16 gives 2.
std::size_t mask_row_bytes(std::uint32_t width) { return ((width + 15u) / 16u) * 2u; }

bool well_formed(const Icon& icon) {
  // The product is taken in size_t; a 2 by 2 icon needs 16 bytes.
  return icon.width > 0 && icon.height > 0 &&
         icon.rgba.size() == std::size_t{icon.width} * icon.height * bytes_per_pixel;
}

}  // namespace

std::vector<std::uint8_t> bgra_pixels(const Icon& icon) {
  std::vector<std::uint8_t> pixels(icon.rgba.size());
  for (std::size_t at = 0; at + bytes_per_pixel <= icon.rgba.size(); at += bytes_per_pixel) {
    pixels[at] = icon.rgba[at + 2];
    pixels[at + 1] = icon.rgba[at + 1];
    pixels[at + 2] = icon.rgba[at];
    pixels[at + 3] = icon.rgba[at + 3];
  }
  return pixels;
}

std::vector<std::uint8_t> and_mask(const Icon& icon) {
  const std::size_t row_bytes = mask_row_bytes(icon.width);
  std::vector<std::uint8_t> mask(row_bytes * icon.height, 0);
  for (std::uint32_t y = 0; y < icon.height; ++y) {
    for (std::uint32_t x = 0; x < icon.width; ++x) {
      const std::size_t alpha = (std::size_t{y} * icon.width + x) * bytes_per_pixel + 3;
      if (icon.rgba[alpha] == 0) {
        // Most significant bit first: x = 10 sets 0x20 in byte 1 of the row.
        mask[y * row_bytes + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
      }
    }
  }
  return mask;
}

IconHandle create_icon(const Icon& icon) {
  if (!well_formed(icon)) {
    return IconHandle{};
  }
  const std::vector<std::uint8_t> colour = bgra_pixels(icon);
  const std::vector<std::uint8_t> mask = and_mask(icon);
  return IconHandle{CreateIcon(GetModuleHandleW(nullptr), static_cast<int>(icon.width),
                               static_cast<int>(icon.height), 1, 32, mask.data(), colour.data())};
}

}  // namespace mervolt::platform::win32
