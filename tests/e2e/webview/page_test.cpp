// The real application's web view showing the embedded page, started from a
// folder without dist/: the entry document, its module script and style
// sheet, and the engine settings a user meets (caption, reload, zoom).
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "harness.hpp"
#include "x_tools.hpp"

namespace mervolt::harness {
namespace {

std::string json_text(const char* text) { return std::string("\"") + text + "\""; }

TEST(EmbeddedPage, ServesTheEntryDocumentWithItsModuleScriptAndStyleSheet) {
  EXPECT_EQ(page().current_url(), page().origin() + "/");
  struct Case {
    const char* expression;
    std::string json;
  };
  const Case cases[] = {
      {"document.contentType", json_text("text/html")},
      {"document.querySelector('#app').children.length > 0", "true"},
      {"document.querySelector('script[type=module]').src", json_text((page().origin() + "/assets/index-dzghX_2t.js").c_str())},
      {"!!document.getElementById('fileInput') && !!document.getElementById('hashValue')", "true"},
      {"getComputedStyle(document.querySelector('.container')).display", json_text("flex")},
      {"getComputedStyle(document.querySelector('.content')).backgroundColor", json_text("rgb(245, 245, 245)")},
  };
  for (const Case& c : cases) {
    const auto result = page().evaluate(c.expression);
    ASSERT_TRUE(result.ok()) << c.expression << ": " << result.error().debug_text();
    EXPECT_EQ(result.value(), c.json) << c.expression;
  }
}

TEST(EmbeddedPage, TheDocumentTitleLeavesTheCaptionAlone) {
  const std::string window = mervolt_window_id();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(page().evaluate("document.title = 'something else'").ok());
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(command_output("xdotool getwindowname " + window), "Mervolt");
}

TEST(EmbeddedPage, ControlWithTheWheelDoesNotZoom) {
  const std::string window = mervolt_window_id();
  ASSERT_FALSE(window.empty());
  command_output("xdotool mousemove --window " + window + " 400 300 keydown ctrl click --repeat 3 4 click --repeat 3 5 "
           "click --repeat 3 4 keyup ctrl");
  std::this_thread::sleep_for(500ms);
  const auto width = page().evaluate("[window.innerWidth, window.devicePixelRatio]");
  ASSERT_TRUE(width.ok()) << width.error().debug_text();
  EXPECT_EQ(width.value(), "[800,1]");
}

// True once the shell has counted `count` page loads, within five seconds.
bool page_loads_reach(int count) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (page().page_loads() < count && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  return page().page_loads() == count;
}

TEST(EmbeddedPage, F5AndControlRReloadAndTheDocumentScriptsRunAgain) {
  const std::string window = mervolt_window_id();
  ASSERT_FALSE(window.empty());
  int loads = page().page_loads() > 0 ? page().page_loads() : 1;
  ASSERT_TRUE(page_loads_reach(loads)) << "the first load was not reported once";
  for (const char* keys : {"F5", "ctrl+r"}) {
    ASSERT_TRUE(page().evaluate("window.markedBeforeReload = true").ok());
    command_output("xdotool windowfocus --sync " + window + " key " + keys);
    EXPECT_TRUE(page().wait_until("window.markedBeforeReload === undefined && document.readyState === 'complete'"))
        << keys << " did not reload";
    EXPECT_TRUE(page().wait_until("window.__MERVOLT_INVOKE__ !== undefined")) << keys;
    ++loads;
    EXPECT_TRUE(page_loads_reach(loads)) << keys << ": " << page().page_loads() << " page loads";
    EXPECT_EQ(page().last_page_load_url(), page().origin() + "/") << keys;
  }
}

}  // namespace
}  // namespace mervolt::harness
