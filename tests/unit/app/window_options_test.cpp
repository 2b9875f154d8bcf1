// A window configuration becomes the platform's window options.
#include <gtest/gtest.h>

#include "shell/app/window_options.hpp"

namespace mervolt::shell {
namespace {

// Each row feeds the same two optionals into three pairs (x and y, min_width and min_height,
// max_width and max_height), so one table checks all three pairs. A pair reaches the options only
// when both halves are set. With only one half set, neither half is passed on, not even the half
// that was given.
TEST(WindowOptions, OptionalPairsPassOnlyWhole) {
  struct Case {
    const char* name;
    std::optional<double> first, second;
    bool passed;
  };
  const Case cases[] = {
      {"both", 10.0, 20.0, true},
      {"first only", 10.0, std::nullopt, false},
      {"second only", std::nullopt, 20.0, false},
      {"neither", std::nullopt, std::nullopt, false},
  };
  // All rows run inside one test, so each expectation streams the row's name to show which case
  // failed.
  for (const Case& c : cases) {
    WindowConfig config;
    config.x = c.first;
    config.y = c.second;
    config.min_width = c.first;
    config.min_height = c.second;
    config.max_width = c.first;
    config.max_height = c.second;
    const auto options = window_options(config, std::nullopt);
    EXPECT_EQ(options.x.has_value(), c.passed) << c.name;
    EXPECT_EQ(options.y.has_value(), c.passed) << c.name;
    EXPECT_EQ(options.min_width.has_value(), c.passed) << c.name;
    EXPECT_EQ(options.min_height.has_value(), c.passed) << c.name;
    EXPECT_EQ(options.max_width.has_value(), c.passed) << c.name;
    EXPECT_EQ(options.max_height.has_value(), c.passed) << c.name;
  }
}

TEST(WindowOptions, CarriesTheWindowAndItsIcon) {
  WindowConfig config;
  config.title = "Title";
  config.width = 640.0;
  config.height = 480.0;
  config.resizable = false;
  config.decorations = false;
  config.hidden_from_taskbar = true;
  config.accepts_drops = false;
  config.theme = platform::Theme::dark;
  // Sixteen bytes give four bytes for each of the 2 by 2 pixels the icon claims. Every byte is
  // 0xff.
  const platform::Icon icon{std::vector<std::uint8_t>(16, 0xff), 2, 2};
  const auto options = window_options(config, icon);
  EXPECT_EQ(options.title, "Title");
  EXPECT_EQ(options.width, 640.0);
  EXPECT_EQ(options.height, 480.0);
  EXPECT_FALSE(options.resizable);
  EXPECT_FALSE(options.decorations);
  EXPECT_TRUE(options.hidden_from_taskbar);
  EXPECT_FALSE(options.accepts_drops);
  EXPECT_EQ(options.theme, platform::Theme::dark);
  ASSERT_TRUE(options.icon.has_value());
  // Only the pixel bytes are compared; this test does not check the icon's width and height.
  EXPECT_EQ(options.icon->rgba, icon.rgba);
}

}  // namespace
}  // namespace mervolt::shell
