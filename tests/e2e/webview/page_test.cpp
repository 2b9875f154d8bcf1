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

// The JSON value of `expression`, or the error's text.
std::string json_of(const std::string& expression) {
  const auto result = page().evaluate(expression);
  return result.ok() ? result.value() : result.error().debug_text();
}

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

// F5 and Ctrl+R go to the page first: a page that prevents their default
// keeps its document; otherwise the view reloads and the document scripts run
// again. What the page saw before a reload survives it in session storage.
TEST(EmbeddedPage, F5AndControlRReachThePageFirstAndReloadUnlessItPreventsThem) {
  const std::string window = mervolt_window_id();
  ASSERT_FALSE(window.empty());
  int loads = page().page_loads() > 0 ? page().page_loads() : 1;
  ASSERT_TRUE(page_loads_reach(loads)) << "the first load was not reported once";
  struct Case {
    const char* keys;      // as xdotool names them
    const char* key;       // as the page's keydown event names it
    bool page_prevents;
  };
  const Case cases[] = {
      {"F5", "F5", true},
      {"ctrl+r", "r", true},
      {"F5", "F5", false},
      {"ctrl+r", "r", false},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.keys) + (c.page_prevents ? " prevented" : "");
    const std::string listen = std::string("window.markedBeforeReload = true; sessionStorage.removeItem('keySeen');"
                                           "window.onkeydown = (event) => { sessionStorage.setItem('keySeen', event.key);") +
                               (c.page_prevents ? " event.preventDefault();" : "") + " }; true";
    ASSERT_EQ(json_of(listen), "true") << label;
    command_output("xdotool windowfocus --sync " + window + " key " + c.keys);
    if (c.page_prevents) {
      EXPECT_TRUE(page().wait_until("sessionStorage.getItem('keySeen') === '" + std::string(c.key) + "'"))
          << label << " did not reach the page";
      std::this_thread::sleep_for(1s);
      EXPECT_EQ(json_of("window.markedBeforeReload === true"), "true")
          << label << " reloaded";
      EXPECT_EQ(page().page_loads(), loads) << label;
      continue;
    }
    EXPECT_TRUE(page().wait_until("window.markedBeforeReload === undefined && document.readyState === 'complete'"))
        << label << " did not reload";
    EXPECT_TRUE(page().wait_until("window.__MERVOLT_INVOKE__ !== undefined")) << label;
    EXPECT_EQ(json_of("sessionStorage.getItem('keySeen')"), json_text(c.key))
        << label << " did not reach the page before the reload";
    ++loads;
    EXPECT_TRUE(page_loads_reach(loads)) << label << ": " << page().page_loads() << " page loads";
    EXPECT_EQ(page().last_page_load_url(), page().origin() + "/") << label;
  }
}

}  // namespace
}  // namespace mervolt::harness
