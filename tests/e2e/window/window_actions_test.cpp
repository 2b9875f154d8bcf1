// The Window module's actions in the real application under a real window
// manager, driven by real input on an element with the drag-region attribute:
// a double click maximises the window to fill the screen and the next one
// gives it its 800 by 600 again; a press and drag moves it; the command
// without a held press is answered with an error and moves nothing.
// Run by window_actions_test.sh, which starts the window manager.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "harness.hpp"
#include "shell/ipc/channel_names.hpp"
#include "shell/page_scripts/page_names.hpp"
#include "x_tools.hpp"

namespace mervolt::harness {
namespace {

using Clock = std::chrono::steady_clock;

// Every lookup and wait of a test shares this much time.
constexpr auto test_deadline = 60s;

// The region's two spots for presses, in the window's client area. Presses
// on one spot count on as one series of clicks while each follows the last
// within the double-click time; a press on the other spot begins a new one.
struct Spot {
  int x = 0;
  int y = 0;
};
constexpr Spot spots[] = {{100, 60}, {160, 60}};

struct Geometry {
  int x = 0;  // of the client area, on the screen
  int y = 0;
  int width = 0;
  int height = 0;
};

struct FrameExtents {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

// The number after `label` in xwininfo's report.
std::optional<int> field(const std::string& report, const std::string& label) {
  const auto at = report.find(label);
  if (at == std::string::npos) {
    return std::nullopt;
  }
  std::istringstream rest(report.substr(at + label.size()));
  int value = 0;
  if (!(rest >> value)) {
    return std::nullopt;
  }
  return value;
}

// `which` is "-id WINDOW" or "-root".
std::optional<Geometry> geometry_of_window(const std::string& which) {
  const std::string report = command_output("xwininfo " + which + " 2>/dev/null");
  const auto x = field(report, "Absolute upper-left X:");
  const auto y = field(report, "Absolute upper-left Y:");
  const auto width = field(report, "Width:");
  const auto height = field(report, "Height:");
  if (!x || !y || !width || !height) {
    return std::nullopt;
  }
  return Geometry{*x, *y, *width, *height};
}

std::optional<Geometry> geometry_of(const std::string& window) { return geometry_of_window("-id " + window); }

std::optional<Geometry> screen() { return geometry_of_window("-root"); }

std::optional<FrameExtents> frame_extents(const std::string& window) {
  // "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 22, 1"
  const std::string line = command_output("xprop -id " + window + " _NET_FRAME_EXTENTS 2>/dev/null");
  FrameExtents extents;
  const auto equals = line.find('=');
  if (equals == std::string::npos ||
      std::sscanf(line.c_str() + equals + 1, " %d, %d, %d, %d", &extents.left, &extents.right, &extents.top,
                  &extents.bottom) != 4) {
    return std::nullopt;
  }
  return extents;
}

bool maximised_state(const std::string& window) {
  const std::string state = command_output("xprop -id " + window + " _NET_WM_STATE 2>/dev/null");
  return state.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
         state.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
}

// Maximised, with the frame covering the whole screen (Xvfb has no panels).
bool fills_the_screen(const std::string& window) {
  const auto client = geometry_of(window);
  const auto extents = frame_extents(window);
  const auto root = screen();
  if (!client || !extents || !root || !maximised_state(window)) {
    return false;
  }
  return client->x - extents->left == 0 && client->y - extents->top == 0 &&
         client->width + extents->left + extents->right == root->width &&
         client->height + extents->top + extents->bottom == root->height;
}

bool restored_to_its_size(const std::string& window) {
  const auto client = geometry_of(window);
  return client && client->width == 800 && client->height == 600 && !maximised_state(window);
}

bool poll_until(Clock::time_point deadline, const std::function<bool()>& condition) {
  while (true) {
    if (condition()) {
      return true;
    }
    if (Clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(50ms);
  }
}

std::chrono::milliseconds left_until(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? left : 0ms;
}

// The page has no drag region of its own: the test adds one at the client
// area's top left, above everything, and counts the presses on it (with
// their click counts) before the document scripts see them.
const std::string add_drag_region = R"js((() => {
  if (!document.getElementById('probe-drag-region')) {
    const region = document.createElement('div')
    region.id = 'probe-drag-region'
    region.setAttribute(')js" + std::string(shell::page_scripts::drag_region_attribute) + R"js(', '')
    region.style.cssText = 'position:fixed;left:0;top:0;width:240px;height:120px;z-index:2147483647;background:#c33'
    document.body.appendChild(region)
    window.probePresses = []
    window.addEventListener('mousedown', (event) => {
      if (event.target === region) {
        window.probePresses.push(event.detail)
      }
    }, true)
  }
  return [document.elementFromPoint()js" + std::to_string(spots[0].x) + ", " + std::to_string(spots[0].y) +
                                     R"js().id, document.elementFromPoint()js" + std::to_string(spots[1].x) + ", " +
                                     std::to_string(spots[1].y) + R"js().id]
})())js";

class WindowActions : public ::testing::Test {
 protected:
  void SetUp() override {
    deadline_ = Clock::now() + test_deadline;
    window_ = mervolt_window_id(std::chrono::duration_cast<std::chrono::seconds>(left_until(deadline_)));
    ASSERT_FALSE(window_.empty()) << "no window titled Mervolt";
    const auto added = page().evaluate(add_drag_region, left_until(deadline_));
    ASSERT_TRUE(added.ok()) << added.error().debug_text();
    ASSERT_EQ(added.value(), R"(["probe-drag-region","probe-drag-region"])") << "the region is not under its spots";
  }

  // The click counts of the presses on the region so far, or nothing when
  // the page did not answer in time.
  std::optional<std::vector<int>> presses() {
    const auto read = page().evaluate("window.probePresses", left_until(deadline_));
    if (!read.ok()) {
      return std::nullopt;
    }
    return nlohmann::json::parse(read.value()).get<std::vector<int>>();
  }

  // The other spot than last time, for a press that begins a new series.
  static Spot next_spot() {
    static int turn = 0;
    return spots[turn++ % 2];
  }

  std::string move_to(Spot spot) const {
    return "xdotool mousemove --window " + window_ + " " + std::to_string(spot.x) + " " + std::to_string(spot.y);
  }

  // A real double click on the region. A load that holds xdotool up between
  // its clicks makes two single clicks of them, which ask for no toggle: the
  // page tells which it saw, and only a pair it did not see as a double click
  // is made again.
  bool double_click_on_region() {
    while (Clock::now() < deadline_) {
      const auto before = presses();
      if (!before) {
        return false;
      }
      command_output(move_to(next_spot()) + " click --repeat 2 --delay 60 1");
      std::vector<int> seen;
      const bool both = poll_until(deadline_, [&] {
        const auto now = presses();
        seen = now.value_or(std::vector<int>{});
        return now && now->size() >= before->size() + 2;
      });
      if (!both) {
        return false;
      }
      if (seen[before->size()] == 1 && seen[before->size() + 1] == 2) {
        return true;
      }
    }
    return false;
  }

  std::string window_;
  Clock::time_point deadline_;
};

TEST_F(WindowActions, ADoubleClickOnADragRegionMaximisesAndTheNextOneRestores) {
  ASSERT_TRUE(restored_to_its_size(window_)) << "the window did not start at 800 by 600";
  ASSERT_TRUE(double_click_on_region()) << "no double click reached the region";
  EXPECT_TRUE(poll_until(deadline_, [&] { return fills_the_screen(window_); }))
      << "the window does not fill the screen after the first double click";
  const auto maximised = page().evaluate("[window.innerWidth, window.innerHeight]", left_until(deadline_));
  ASSERT_TRUE(maximised.ok()) << maximised.error().debug_text();
  const auto client = geometry_of(window_);
  ASSERT_TRUE(client.has_value());
  EXPECT_EQ(maximised.value(), "[" + std::to_string(client->width) + "," + std::to_string(client->height) + "]")
      << "the page did not follow the window";

  ASSERT_TRUE(double_click_on_region()) << "no second double click reached the region";
  EXPECT_TRUE(poll_until(deadline_, [&] { return restored_to_its_size(window_); }))
      << "the window did not get its 800 by 600 back after the second double click";
}

TEST_F(WindowActions, APressAndDragOnADragRegionMovesTheWindow) {
  const auto start = geometry_of(window_);
  ASSERT_TRUE(start.has_value());
  ASSERT_FALSE(maximised_state(window_));
  const auto before = presses();
  ASSERT_TRUE(before.has_value());
  const Spot spot = next_spot();
  command_output(move_to(spot) + " mousedown 1");
  std::vector<int> seen;
  const bool pressed = poll_until(deadline_, [&] {
    const auto now = presses();
    seen = now.value_or(std::vector<int>{});
    return now && now->size() > before->size();
  });
  if (!pressed) {
    command_output("xdotool mouseup 1");
  }
  ASSERT_TRUE(pressed) << "the press did not reach the region";
  ASSERT_EQ(seen.back(), 1) << "the press was not the first of its series";

  // The window manager takes the drag over once the page's command reached
  // the window; until then the pointer's moves are the page's. The window
  // follows from the press, so moving on until it has followed is safe.
  constexpr int dx = 150;
  constexpr int dy = 100;
  const int target_x = start->x + spot.x + dx;
  const int target_y = start->y + spot.y + dy;
  const bool followed = poll_until(deadline_, [&] {
    command_output("xdotool mousemove " + std::to_string(target_x - 1) + " " + std::to_string(target_y) +
                   " mousemove " + std::to_string(target_x) + " " + std::to_string(target_y));
    const auto now = geometry_of(window_);
    return now && now->x == start->x + dx && now->y == start->y + dy;
  });
  command_output("xdotool mouseup 1");
  EXPECT_TRUE(followed) << "the window did not follow the drag";
  // Once let go, the window stays where the drag left it, with its size.
  std::this_thread::sleep_for(300ms);
  const auto after = geometry_of(window_);
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->x, start->x + dx);
  EXPECT_EQ(after->y, start->y + dy);
  EXPECT_EQ(after->width, 800);
  EXPECT_EQ(after->height, 600);
}

// The command posted with the real key, as the region would send it, but
// with no button held: the window cannot drag and the command says so.
TEST_F(WindowActions, ADragWithoutAHeldPressIsAnsweredWithAnErrorAndMovesNothing) {
  const auto start = geometry_of(window_);
  ASSERT_TRUE(start.has_value());
  const std::string command = "window['" + std::string(shell::page_scripts::invoke_function) + "']('" +
                              std::string(shell::ipc::module_command_name) + "', {'" +
                              std::string(shell::ipc::module_key) +
                              "': 'Window', message: {cmd: 'manage', data: {cmd: {type: 'startDragging'}}}})";
  const auto answer = page().evaluate_promise(command, left_until(deadline_));
  ASSERT_FALSE(answer.ok()) << "answered " << answer.value();
  EXPECT_EQ(answer.error().details,
            "no press of the first mouse button is held on the window: there is nothing to drag with");
  command_output("xdotool mousemove_relative 40 40");
  std::this_thread::sleep_for(300ms);
  const auto after = geometry_of(window_);
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->x, start->x);
  EXPECT_EQ(after->y, start->y);
}

}  // namespace
}  // namespace mervolt::harness
