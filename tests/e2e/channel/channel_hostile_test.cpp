// Crafted messages posted with the run's key into the real page: each gets the
// channel's own answer (an error reply or a console error), the process lives
// on, and the page keeps answering afterwards.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "channel_probe.hpp"

namespace mervolt::e2e {
namespace {

using harness::page;

// The expected Shell error ends with this text, so it must match the pattern the program reports
// character for character.
constexpr const char* link_pattern = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

// The key is dumped as JSON so that it arrives as a quoted string.
std::string key_members() { return "\"__mervoltInvokeKey\":" + Json(run_key()).dump(); }

// message is inserted as raw JSON, not as a string, and module is inserted unescaped, so it must
// be a plain name.
std::string module_members(const std::string& module, const std::string& message) {
  return R"("cmd":"mervolt","__mervoltModule":")" + module + R"(","message":)" + message + "," + key_members();
}

// A greet round trip after each hostile case shows that the channel still answers; after labels
// any failure.
void expect_page_still_answers(const std::string& after) {
  const auto greeting = page().evaluate_promise("window.__MERVOLT_INVOKE__('greet', {name: 'still here'})");
  ASSERT_TRUE(greeting.ok()) << "after " << after << ": " << greeting.error().debug_text();
  EXPECT_EQ(greeting.value(), R"("Hello, still here! You've been greeted from C++!")") << after;
}

// Posts `members` with fresh callbacks and waits for the one reply.
Json reply_to(const std::string& members) {
  // Clears earlier calls so that the wait sees only this message's reply; the && skips the reset
  // on the first use, before post_probe_message installs the probe.
  page().run_script("window.__probe && (window.__probe.called = [])");
  post_probe_message(page(), members);
  // On a timeout it returns null JSON, which equals no expected array, so the case fails instead
  // of hanging.
  if (!page().wait_until("window.__probe.called.length > 0")) {
    return Json();
  }
  // Flushing lets any second, late reply arrive before the calls are read, so the reply-then-throw
  // case shows exactly one ok call and no error.
  flush_replies(page());
  return probe_calls(page());
}

TEST(HostileMessages, ModuleRequestsThatCannotRunGetTheirErrorReply) {
  const struct {
    const char* label;
    std::string members;
    Json calls;
  } cases[] = {
      {"emit with a numbered window label", module_members("Event", R"({"cmd":"emit","event":"probe","windowLabel":5})"),
       Json::array({Json::array({"error", "invalid type: integer `5`, expected a string"})})},
      {"open of a link the pattern refuses", module_members("Shell", R"({"cmd":"open","path":"file:///etc/passwd"})"),
       Json::array({Json::array(
           {"error", std::string("Scoped command argument at position 0 was found, but failed regex validation ") +
                         link_pattern})})},
      {"a handler that throws", R"("cmd":"throw",)" + key_members(),
       Json::array({Json::array({"error", "the probe handler threw"})})},
      {"a handler that replies, then throws", R"("cmd":"reply-then-throw",)" + key_members(),
       Json::array({Json::array({"ok", "replied"})})},
  };
  // Each case is followed by the liveness check, so a case that breaks the channel is named by its
  // own label.
  for (const auto& c : cases) {
    EXPECT_EQ(reply_to(c.members), c.calls) << c.label;
    expect_page_still_answers(c.label);
  }
}

TEST(HostileMessages, AnUnderflowingArgumentReadsAsZero) {
  // 1e-400 is below the smallest double, yet the message is accepted and greet answers; 1e400 in
  // the next test is refused as out of range.
  const auto calls = reply_to(R"("cmd":"greet","name":"tiny","n":1e-400,)" + key_members());
  EXPECT_EQ(calls, Json::array({Json::array({"ok", "Hello, tiny! You've been greeted from C++!"})}));
  expect_page_still_answers("an underflowing argument");
}

TEST(HostileMessages, ReadingErrorsReachTheConsole) {
  // The NUL and surrogate cases expect an error at column valid.size() + 1, the first character
  // past this object: a 60-character object gives column 61.
  const std::string valid = R"({"cmd":"greet","callback":1,"error":2,"name":"x",)" + key_members() + "}";
  // Columns count from 1, so column 24 in {"cmd":"greet","n":1e400} is the last digit of 1e400.
  const struct {
    const char* label;
    std::string script;
    std::string error;
  } cases[] = {
      // The page's NUL is a character of the text: what follows it is read too.
      {"a NUL inside the text", "window.ipc.postMessage(" + Json(valid).dump() + " + '\\u0000x')",
       "JSON error: trailing characters at line 1 column " + std::to_string(valid.size() + 1)},
      // So is what follows a lone surrogate, which arrives as U+FFFD.
      {"a lone surrogate inside the text", "window.ipc.postMessage(" + Json(valid).dump() + " + '\\uD800x')",
       "JSON error: trailing characters at line 1 column " + std::to_string(valid.size() + 1)},
      {"an overflowing argument", "window.ipc.postMessage(" + Json(R"({"cmd":"greet","n":1e400})").dump() + ")",
       "JSON error: number out of range at line 1 column 24"},
  };
  for (const auto& c : cases) {
    install_probe(page());
    page().run_script("window.__probe.consoleErrors = []");
    // Posts with window.ipc.postMessage directly, without callback ids, so the only answer is a
    // console error caught by the probe.
    page().run_script(c.script);
    ASSERT_TRUE(page().wait_until("window.__probe.consoleErrors.length > 0")) << c.label;
    // evaluate returns JSON text, so the expected message is dumped to a JSON string before
    // comparing.
    EXPECT_EQ(page().evaluate("window.__probe.consoleErrors[0]").value(), Json(c.error).dump()) << c.label;
    expect_page_still_answers(c.label);
  }
}

}  // namespace
}  // namespace mervolt::e2e

int main(int argc, char** argv) {
  // The program's handler, with two commands of the probe's own that throw.
  return mervolt::e2e::run_tests(argc, argv, [](mervolt::shell::Builder& builder) {
    // The existing handler is captured when the argument is built, before set_command_handler
    // replaces it, so every other command still reaches the program.
    builder.set_command_handler(mervolt::shell::ipc::CommandHandler(
        [program = builder.command_handler](mervolt::shell::ipc::Command command) {
          if (command.message.name == "throw") {
            // The throw comes before any reply; the test expects the exception's message back as
            // an error reply.
            throw std::runtime_error("the probe handler threw");
          }
          if (command.message.name == "reply-then-throw") {
            // The reply is sent first, so the test expects only this ok reply and no error from
            // the throw that follows.
            mervolt::shell::ipc::respond(std::move(command.resolver), mervolt::e2e::Json("replied"));
            throw std::runtime_error("the probe handler threw after its reply");
          }
          // Moved because the command carries the resolver that answers the page.
          program(std::move(command));
        }));
  });
}
