// The command channel end to end, in the real window with the program's own
// handler: replies, refusals, console errors and the page-side scripts.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "channel_probe.hpp"

namespace mervolt::e2e {
namespace {

using harness::page;

// Builds the key member as JSON text, the quoted name, a colon and the run's key passed through
// Json(...).dump(), so quotes or backslashes in the key stay valid JSON; it has no leading comma,
// so callers put it after other members.
std::string key_members() { return "\"__mervoltInvokeKey\":" + Json(run_key()).dump(); }

// Returns a key of the same length that differs only in its last character, so a refusal here is
// about the value and not the shape.
std::string one_character_off(std::string key) {
  // The last character becomes 'b' when it was 'a' and 'a' otherwise, so the result always
  // differs: "k3a" gives "k3b" and "k3z" gives "k3a".
  key.back() = key.back() == 'a' ? 'b' : 'a';
  return key;
}

TEST(Channel, GreetRoundTrip) {
  const auto greeting = page().evaluate_promise("window.__MERVOLT_INVOKE__('greet', {name: 'World'})");
  ASSERT_TRUE(greeting.ok()) << greeting.error().debug_text();
  EXPECT_EQ(greeting.value(), R"("Hello, World! You've been greeted from C++!")");
}

// Each case posts a greet whose key is either absent or one character off. It expects exactly one
// more matching line on standard error and no call on the probe.
TEST(Channel, MessagesWithoutTheRightKeyGetNoReplyAndOneLine) {
  const struct {
    const char* label;
    std::string key_part;
    std::string line;
  } cases[] = {
      {"missing", "", "received ipc message without a __mervoltInvokeKey\n"},
      {"one_character_off", ",\"__mervoltInvokeKey\":" + Json(one_character_off(run_key())).dump(),
       "is not the expected key\n"},
  };
  for (const auto& c : cases) {
    // captured_stderr holds everything since the process started, so the count taken before each
    // case lets it check for exactly one new line whatever was written earlier.
    const auto before = occurrences(page().captured_stderr(), c.line);
    // The missing case adds nothing after the name member; the other case adds a leading comma and
    // the wrong key.
    post_probe_message(page(), R"("cmd":"greet","name":"x")" + c.key_part);
    ASSERT_TRUE(page().wait_for_stderr(c.line)) << c.label;
    flush_replies(page());
    EXPECT_EQ(probe_calls(page()), Json::array()) << c.label;
    EXPECT_EQ(occurrences(page().captured_stderr(), c.line), before + 1) << c.label;
  }
  // The refusal lines may name the key field but must never contain the run's key itself.
  EXPECT_EQ(page().captured_stderr().find(run_key()), std::string::npos) << "the key itself is never written";
}

// Each case carries the right key but a callback id that is too large, negative or fractional. The
// error must show up in the page console as a message with the expected prefix, and no reply may
// follow.
TEST(Channel, UnreadableMessagesAreLoggedInTheConsoleWithoutReply) {
  const struct {
    const char* ids;
    const char* error;
  } cases[] = {
      {R"("callback":4294967296,"error":1)", "JSON error: invalid value: integer `4294967296`"},
      {R"("callback":-1,"error":1)", "JSON error: invalid value: integer `-1`"},
      {R"("callback":1.5,"error":1)", "JSON error: invalid type: floating point `1.5`"},
  };
  for (const auto& c : cases) {
    // Each case starts from a freshly installed probe and an empty consoleErrors list, so entry 0
    // is always this case's error.
    install_probe(page());
    page().run_script("window.__probe.consoleErrors = []");
    post_probe_message(page(), R"("cmd":"greet","name":"x",)" + key_members(), c.ids);
    ASSERT_TRUE(page().wait_until("window.__probe.consoleErrors.length > 0")) << c.ids;
    const auto logged = page().evaluate("window.__probe.consoleErrors[0]");
    ASSERT_TRUE(logged.ok());
    EXPECT_TRUE(Json::parse(logged.value()).get<std::string>().starts_with(c.error)) << logged.value();
  }
  page().run_script("window.__probe.consoleErrors = []");
  // Sent straight to window.ipc rather than through post_probe_message, so the raw text is not
  // wrapped in a JSON object at all.
  page().run_script("window.ipc.postMessage('not json')");
  ASSERT_TRUE(page().wait_until("window.__probe.consoleErrors.length > 0"));
  EXPECT_EQ(page().evaluate("window.__probe.consoleErrors[0]").value(),
            R"("JSON error: expected ident at line 1 column 2")");
  flush_replies(page());
  // None of the four unreadable messages may have produced a call on the probe.
  EXPECT_EQ(probe_calls(page()), Json::array());
}

// Each call must reject: a module that is not enabled, an unknown plugin, a missing required
// argument, and a command that is not a string. The rejection text is compared whole, as
// evaluate_promise puts it into error().details.
TEST(Channel, RefusalsArriveAsErrorReplies) {
  const struct {
    const char* expression;
    const char* error;
  } cases[] = {
      {"window.__MERVOLT_INVOKE__('mervolt', {__mervoltModule: 'Dialog', message: {cmd: 'messageDialog', message: 'x'}})",
       "The `Dialog` module is not enabled. You must enable one of its APIs in the allowlist."},
      {"window.__MERVOLT_INVOKE__('plugin:x|y', {})", "plugin x not found"},
      {"window.__MERVOLT_INVOKE__('greet', {})", "invalid args `name` for command `greet`: command greet missing required key name"},
      {"window.__MERVOLT_INVOKE__(5)", "Error: Invalid argument type."},
  };
  for (const auto& c : cases) {
    const auto result = page().evaluate_promise(c.expression);
    ASSERT_FALSE(result.ok()) << c.expression;
    EXPECT_EQ(result.error().details, c.error) << c.expression;
  }
}

TEST(Channel, NotificationPermissionIsDeniedAfterTheAnswer) {
  // Uses wait_until rather than a single read, so the permission may change at any point within
  // the default 10 seconds.
  EXPECT_TRUE(page().wait_until("Notification.permission === 'denied'"));
}

// The script tries to overwrite and then delete window.ipc, then reads its property descriptor.
// The expected result says ipc is the same object, not writable, not configurable and frozen, and
// that the pattern record is frozen too.
TEST(Channel, PageSideRecordsCannotBeChanged) {
  const auto result = page().evaluate(R"((() => {
    const original = window.ipc
    window.ipc = null
    delete window.ipc
    const descriptor = Object.getOwnPropertyDescriptor(window, 'ipc')
    const pattern = window.__MERVOLT_PATTERN__
    return [window.ipc === original, descriptor.writable, descriptor.configurable, Object.isFrozen(window.ipc),
            Object.isFrozen(pattern), JSON.stringify(pattern)]
  })())");
  ASSERT_TRUE(result.ok()) << result.error().debug_text();
  // The last element is JSON.stringify output nested inside the result array, hence its escaped
  // quotes.
  EXPECT_EQ(result.value(), R"([true,false,false,true,true,"{\"pattern\":\"brownfield\"}"])");
}

// A same-origin iframe gets an ipc object but neither internal IPC record nor the invoke function,
// and its load must not count as a page load.
TEST(Channel, SubframesHaveNoInvokeFunction) {
  const int loads = page().page_loads();
  page().run_script(R"(
    const frame = document.createElement('iframe')
    frame.id = 'probeFrame'
    frame.src = '/frame-probe'
    document.body.appendChild(frame))");
  // The href check keeps the frame's first blank document, which is already complete, from
  // satisfying the wait before /frame-probe has loaded.
  ASSERT_TRUE(page().wait_until(
      "(() => { const w = document.getElementById('probeFrame').contentWindow; "
      "return w.location.href.endsWith('/frame-probe') && w.document.readyState === 'complete' })()"));
  const auto result = page().evaluate(R"((() => {
    const w = document.getElementById('probeFrame').contentWindow
    return [typeof w.ipc, typeof w.__MERVOLT_IPC__, typeof w.__MERVOLT_INVOKE__]
  })())");
  ASSERT_TRUE(result.ok()) << result.error().debug_text();
  EXPECT_EQ(result.value(), R"(["object","undefined","undefined"])");
  // The absence of a notification cannot be waited for, so a fixed pause gives a stray one time to
  // arrive before the count is compared.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(page().page_loads(), loads) << "a subframe sends no page-load notification";
  // Removing the frame leaves the page as it was for the tests that follow.
  page().run_script("document.getElementById('probeFrame').remove()");
}

// Last: the reload starts the page afresh.
TEST(Channel, ZReloadRunsTheScriptsAgainWithTheSameKey) {
  const int loads = page().page_loads();
  page().run_script("window.__beforeReload = true; location.reload()");
  ASSERT_TRUE(page().wait_until("window.__beforeReload === undefined && document.readyState === 'complete'"));
  ASSERT_TRUE(page().wait_for_load());
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  // Polls every 50 ms for up to 5 seconds until the reload's page-load notification raises the
  // count.
  while (page().page_loads() == loads && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(page().page_loads(), loads + 1);
  EXPECT_EQ(page().last_page_load_url(), page().current_url());
  EXPECT_TRUE(page().wait_until("Notification.permission === 'denied'"));
  // Succeeds only if the scripts injected into the reloaded page carry the same key as before,
  // since a greet with a wrong key gets no reply.
  const auto greeting = page().evaluate_promise("window.__MERVOLT_INVOKE__('greet', {name: 'again'})");
  ASSERT_TRUE(greeting.ok()) << "the reloaded page still holds the run's key: " << greeting.error().debug_text();
}

}  // namespace
}  // namespace mervolt::e2e

int main(int argc, char** argv) { return mervolt::e2e::run_tests(argc, argv); }
