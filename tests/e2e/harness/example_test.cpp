// The harness at work on the real application: the entry document is shown,
// its module script and style sheet took effect, and a command round trip
// through the page reaches the program's handler.
#include <gtest/gtest.h>

#include <string>

#include "harness.hpp"

namespace mervolt::harness {
namespace {

TEST(Harness, ShowsTheEntryDocumentAtTheShellOrigin) {
  EXPECT_EQ(page().current_url(), page().origin() + "/");
  const auto title_caption = page().evaluate("document.querySelector('#app').children.length > 0");
  ASSERT_TRUE(title_caption.ok()) << title_caption.error().debug_text();
  EXPECT_EQ(title_caption.value(), "true") << "the module script did not mount the page";
}

TEST(Harness, ReadsScriptResultsAndErrors) {
  struct Case {
    const char* script;
    bool ok;
    const char* json;
  };
  for (const Case& c : {Case{"[1, 'two', {three: 3}]", true, "[1,\"two\",{\"three\":3}]"},
                        Case{"undefined", true, "null"}, Case{"null.x", false, ""}}) {
    const auto result = page().evaluate(c.script);
    ASSERT_EQ(result.ok(), c.ok) << c.script;
    if (c.ok) {
      EXPECT_EQ(result.value(), c.json) << c.script;
    }
  }
}

TEST(Harness, CountsThePageLoadNotification) {
  ASSERT_TRUE(page().wait_until("true"));
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (page().page_loads() == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_GE(page().page_loads(), 1);
  EXPECT_EQ(page().last_page_load_url(), page().origin() + "/");
}

TEST(Harness, AwaitsCommandRepliesFromThePage) {
  const auto greeting = page().evaluate_promise("window.__MERVOLT_INVOKE__('greet', {name: 'Harness'})");
  ASSERT_TRUE(greeting.ok()) << greeting.error().debug_text();
  EXPECT_NE(greeting.value().find("Harness"), std::string::npos) << greeting.value();

  const auto refused = page().evaluate_promise("window.__MERVOLT_INVOKE__('no_such_command', {})");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().details, "command no_such_command not found");
}

TEST(Harness, CapturesStandardError) {
  // A command with a wrong key is refused with one line on standard error.
  page().run_script("window.ipc.postMessage(JSON.stringify("
                    "{cmd: 'greet', callback: 1, error: 2, __mervoltInvokeKey: 'wrong', name: 'x'}))");
  EXPECT_TRUE(page().wait_for_stderr("__mervoltInvokeKey")) << page().captured_stderr();
}

}  // namespace
}  // namespace mervolt::harness
