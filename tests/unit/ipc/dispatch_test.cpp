/*
 * Exercises receive_message and dispatch_command through a FakeChannel: the invoke-key check,
 * console errors for unreadable text, routing to the handler, plugins and built-in modules, and
 * the one reply each command gets with its ids. Other tests swap channel settings to watch modules
 * work and to turn exceptions into error replies or the fatal path. They also follow listener
 * records through listen, unlisten and page loads, and refuse remote origins without a scope. The
 * last test uses the real reply sender, whose reply reaches the page only through the main-thread
 * poster.
 */
#include "shell/ipc/dispatch.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "fake_channel.hpp"
#include "shell/ipc/page_listeners.hpp"
#include "shell/open/shell_open.hpp"
#include "shell/ipc/reply_delivery.hpp"

namespace mervolt::shell::ipc {
namespace {

using mervolt::testing::FakeChannel;
using mervolt::testing::message_text;
using mervolt::testing::module_message;

constexpr const char* link_pattern = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

// A handler that records what reached it and answers with the command name.
struct EchoHandler {
  // Held by shared pointer, so the copy captured in the channel's handler records into the same
  // list the test reads.
  std::shared_ptr<std::vector<std::string>> seen = std::make_shared<std::vector<std::string>>();

  CommandHandler handler() const {
    // Each call records "name payload" and answers with the name, so a reply value of "greet"
    // shows that the handler ran.
    return CommandHandler([seen = seen](Command command) {
      seen->push_back(command.message.name + " " + command.message.payload.dump());
      respond(std::move(command.resolver), nlohmann::ordered_json(command.message.name));
    });
  }
};

// stderr_text is the whole expected stderr output, line feed included.
struct KeyCase {
  const char* label;
  std::string text;
  std::string stderr_text;
};

class KeyCheck : public ::testing::TestWithParam<KeyCase> {};

// A wrong or absent key ends the message with one stderr line and nothing else: no reply, no
// console script, and nothing reaches the handler.
TEST_P(KeyCheck, DropsTheMessageAfterOneLine) {
  EchoHandler echo;
  FakeChannel channel(echo.handler());
  ::testing::internal::CaptureStderr();
  receive_message(channel.window(), GetParam().text);
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(written, GetParam().stderr_text);
  // The expected key may appear nowhere in the log, not even beside a near miss.
  EXPECT_EQ(written.find(mervolt::testing::test_key), std::string::npos) << "the key itself is never written";
  EXPECT_TRUE(channel.replies().empty());
  EXPECT_TRUE(channel.scripts().empty());
  EXPECT_TRUE(echo.seen->empty());
}

// A null key counts as absent. A rejected key is written back quoted and escaped, so the JSON \n
// in the last case, a real line feed once read, shows as backslash-n and the log stays on one
// line.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyCheck,
    ::testing::Values(
        KeyCase{"absent", R"({"cmd":"greet","callback":1,"error":2,"name":"x"})",
                "received ipc message without a __mervoltInvokeKey\n"},
        KeyCase{"null", R"({"cmd":"greet","callback":1,"error":2,"__mervoltInvokeKey":null})",
                "received ipc message without a __mervoltInvokeKey\n"},
        KeyCase{"one_character_off", message_text("greet", "", "0123456789abcdefghiJ"),
                "received ipc message whose __mervoltInvokeKey \"0123456789abcdefghiJ\" is not the expected key\n"},
        KeyCase{"line_break_kept_on_one_line", message_text("greet", "", "a\\nb"),
                "received ipc message whose __mervoltInvokeKey \"a\\nb\" is not the expected key\n"}),
    [](const auto& test_case) { return std::string(test_case.param.label); });

// dispatch_command, given a parsed message with no key, returns an error naming the field; its
// stderr output is captured and discarded.
TEST(KeyCheck, TheErrorNamesTheKeyField) {
  FakeChannel channel;
  auto parsed = read_command_message(R"({"cmd":"greet","callback":1,"error":2})");
  ASSERT_TRUE(parsed.ok());
  ::testing::internal::CaptureStderr();
  const auto result = dispatch_command(channel.window(), std::move(parsed.value()));
  (void)::testing::internal::GetCapturedStderr();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().details, "bad __mervoltInvokeKey value received in ipc message");
}

struct ConsoleCase {
  const char* label;
  std::string text;
  std::string script;
};

class UnreadableMessages : public ::testing::TestWithParam<ConsoleCase> {};

// Text that cannot be read as a command message gets no reply, only one console.error script in
// the page that carries the reader's error.
TEST_P(UnreadableMessages, LogInTheConsoleAndReplyNothing) {
  FakeChannel channel;
  receive_message(channel.window(), GetParam().text);
  EXPECT_EQ(channel.scripts(), std::vector<std::string>{GetParam().script});
  EXPECT_TRUE(channel.replies().empty());
}

// Each script quotes "JSON error: " plus the reader's message. "hello" is not JSON and fails at
// its first character, and the third text ends inside an object at column 14.
INSTANTIATE_TEST_SUITE_P(
    Texts, UnreadableMessages,
    ::testing::Values(
        ConsoleCase{"empty_object", "{}", R"(console.error("JSON error: missing field `cmd` at line 1 column 2"))"},
        ConsoleCase{"not_json", "hello", R"(console.error("JSON error: expected value at line 1 column 1"))"},
        ConsoleCase{"quotes_are_escaped", R"({"cmd":"a\"b",)",
                    R"(console.error("JSON error: EOF while parsing an object at line 1 column 14"))"}),
    [](const auto& test_case) { return std::string(test_case.param.label); });

// value may be any JSON kind, since modules reply with strings, booleans or null.
struct RouteCase {
  const char* label;
  std::string text;
  bool success;
  nlohmann::ordered_json value;
};

class Routes : public ::testing::TestWithParam<RouteCase> {};

// The expected count is passed to replies because module commands are answered from tasks apart
// from receive_message. Both ids must come back whether the reply is a success or an error.
TEST_P(Routes, GiveOneReplyWithBothIds) {
  EchoHandler echo;
  FakeChannel channel(echo.handler());
  receive_message(channel.window(), GetParam().text);
  const auto replies = channel.replies(1);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].reply.success, GetParam().success);
  EXPECT_EQ(replies[0].reply.value, GetParam().value);
  EXPECT_EQ(replies[0].success_id, 11u);
  EXPECT_EQ(replies[0].error_id, 22u);
}

// After "plugin:", the plugin name ends at "|", or takes the whole rest if there is none. A module
// not built in, an unknown command and a missing or mistyped field each give an error reply with
// the reason. Successful Window and Event commands answer null, and the two Notification queries
// answer false and "denied". An Event handler of 4294967295 is accepted, but 2^32 is refused.
INSTANTIATE_TEST_SUITE_P(
    Commands, Routes,
    ::testing::Values(
        RouteCase{"handler", message_text("greet", R"("name":"x")"), true, "greet"},
        RouteCase{"plugin_not_found", message_text("plugin:x|y"), false, "plugin x not found"},
        RouteCase{"plugin_without_separator", message_text("plugin:store"), false, "plugin store not found"},
        RouteCase{"module_not_compiled_in", module_message("Dialog", R"({"cmd":"messageDialog","message":"hi"})"),
                  false, "The `Dialog` module is not enabled. You must enable one of its APIs in the allowlist."},
        RouteCase{"notification_granted_query",
                  module_message("Notification", R"({"cmd":"isNotificationPermissionGranted"})"), true, false},
        RouteCase{"notification_permission_request",
                  module_message("Notification", R"({"cmd":"requestNotificationPermission"})"), true, "denied"},
        RouteCase{"notification_unknown_command", module_message("Notification", R"({"cmd":"vibrate"})"), false,
                  "unknown variant `vibrate`, expected one of `isNotificationPermissionGranted`, "
                  "`requestNotificationPermission`, `notification`"},
        RouteCase{"module_without_message", message_text("mervolt", R"("__mervoltModule":"App")"), false,
                  "missing field `message`"},
        RouteCase{"shell_open_without_path", module_message("Shell", R"({"cmd":"open"})"), false,
                  "missing field `path`"},
        RouteCase{"window_manage", module_message("Window", R"({"cmd":"manage","data":{"cmd":{"type":"startDragging"}}})"),
                  true, nullptr},
        RouteCase{"window_unknown_command", module_message("Window", R"({"cmd":"fly"})"), false,
                  "The window module does not know the command `fly`; the shell's documentation on window APIs "
                  "lists the ones it has."},
        RouteCase{"event_listen", module_message("Event", R"({"cmd":"listen","event":"e","handler":4294967295})"),
                  true, nullptr},
        RouteCase{"event_listen_without_handler", module_message("Event", R"({"cmd":"listen","event":"e"})"), false,
                  "missing field `handler`"},
        RouteCase{"event_listen_handler_out_of_range",
                  module_message("Event", R"({"cmd":"listen","event":"e","handler":4294967296})"), false,
                  "invalid value: integer `4294967296`, expected a 32-bit unsigned integer"},
        RouteCase{"event_listen_handler_as_text",
                  module_message("Event", R"({"cmd":"listen","event":"e","handler":"7"})"), false,
                  "invalid type: string \"7\", expected a 32-bit unsigned integer"},
        RouteCase{"event_listen_window_label_not_text",
                  module_message("Event", R"({"cmd":"listen","event":"e","windowLabel":5,"handler":7})"), false,
                  "invalid type: integer `5`, expected a string"},
        RouteCase{"event_unlisten", module_message("Event", R"({"cmd":"unlisten","eventId":7})"), true, nullptr},
        RouteCase{"event_unlisten_without_id", module_message("Event", R"({"cmd":"unlisten","event":"e"})"), false,
                  "missing field `eventId`"}),
    [](const auto& test_case) { return std::string(test_case.param.label); });

// Showing a notification is refused, and only the start of the refusal text is fixed.
TEST(Routes, NotificationRefusesToShowOne) {
  FakeChannel channel;
  receive_message(channel.window(), module_message("Notification", R"({"cmd":"notification","options":{}})"));
  const auto replies = channel.replies(1);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_FALSE(replies[0].reply.success);
  EXPECT_TRUE(replies[0].reply.value.get<std::string>().starts_with("API not in the allowlist"));
}

TEST(Routes, ShellOpenGoesThroughTheScope) {
  FakeChannel channel;
  ShellScope scope;
  scope.open_pattern = compile_pattern(link_pattern).value();
  std::vector<std::string> opened;
  // The scope's own check; what it lets through is recorded instead of opened.
  channel.settings().shell_open = [&](const std::string& target, const std::optional<std::string>&) -> Result<void> {
    if (!scope.open_pattern->matches(target)) {
      return shell_open(scope, target, std::nullopt);
    }
    opened.push_back(target);
    return {};
  };
  receive_message(channel.window(), module_message("Shell", R"({"cmd":"open","path":"https://example.org"})"));
  receive_message(channel.window(), module_message("Shell", R"({"cmd":"open","path":"file:///etc/passwd"})"));
  const auto replies = channel.replies(2);
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org"});
  const int refused = replies[0].reply.success ? 1 : 0;  // the two tasks may finish in either order
  // If replies[0] succeeded, refused is 1 and replies[1] is checked; otherwise replies[0] is the
  // refused one.
  EXPECT_FALSE(replies[static_cast<std::size_t>(refused)].reply.success);
  // The error's own text, not its debug form.
  EXPECT_EQ(replies[static_cast<std::size_t>(refused)].reply.value,
            std::string("Scoped command argument at position 0 was found, but failed regex validation ") +
                link_pattern);
}

// windowLabel is checked before the emit runs: a number or a list fails and emits nothing, null
// means every window, and an absent payload is emitted as null.
TEST(Routes, EventEmitReadsItsWindowLabelBeforeItRuns) {
  FakeChannel channel;
  std::mutex mutex;
  std::vector<std::string> emitted;
  channel.settings().emit_event = [&](const std::string& event, const nlohmann::ordered_json& payload,
                                      const std::optional<std::string>& label) {
    // The emitter is called from the command's task while the test thread reads the same list,
    // hence the mutex on both sides.
    const std::lock_guard lock(mutex);
    emitted.push_back(event + " " + payload.dump() + " " + label.value_or("(every window)"));
  };
  struct Case {
    const char* members;
    bool success;
    nlohmann::ordered_json value;
    const char* emitted;
  };
  const Case cases[] = {
      {R"("windowLabel":5)", false, "invalid type: integer `5`, expected a string", nullptr},
      {R"("windowLabel":["main"])", false, "invalid type: sequence, expected a string", nullptr},
      {R"("windowLabel":null,"payload":{"a":1})", true, nullptr, R"(probe {"a":1} (every window))"},
      {R"("windowLabel":"main")", true, nullptr, "probe null main"},
  };
  for (const Case& c : cases) {
    // Each case starts from empty records, so replies(1) and the emitted list hold only this
    // case's results.
    channel.clear_records();
    {
      const std::lock_guard lock(mutex);
      emitted.clear();
    }
    receive_message(channel.window(),
                    module_message("Event", std::string(R"({"cmd":"emit","event":"probe",)") + c.members + "}"));
    const auto replies = channel.replies(1);
    ASSERT_EQ(replies.size(), 1u) << c.members;
    EXPECT_EQ(replies[0].reply.success, c.success) << c.members;
    EXPECT_EQ(replies[0].reply.value, c.value) << c.members;
    const std::lock_guard lock(mutex);
    EXPECT_EQ(emitted, c.emitted ? std::vector<std::string>{c.emitted} : std::vector<std::string>{}) << c.members;
  }
}

// What a module or the handler throws answers its own command; the channel
// keeps working afterwards.
TEST(Faults, AnExceptionWhileACommandRunsBecomesItsErrorReply) {
  // The handler, the emitter and the opener each throw a different exception type. Each error
  // reply carries that exception's what() text on error id 22.
  FakeChannel channel(CommandHandler([](Command) { throw std::runtime_error("the handler broke"); }));
  channel.settings().emit_event = [](const std::string&, const nlohmann::ordered_json&,
                                     const std::optional<std::string>&) { throw std::logic_error("the emitter broke"); };
  channel.settings().shell_open = [](const std::string&, const std::optional<std::string>&) -> Result<void> {
    throw std::bad_alloc();
  };
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {message_text("greet", R"("name":"x")"), "the handler broke"},
      {module_message("Event", R"({"cmd":"emit","event":"probe"})"), "the emitter broke"},
      {module_message("Shell", R"({"cmd":"open","path":"https://example.org"})"), std::bad_alloc().what()},
  };
  for (const Case& c : cases) {
    channel.clear_records();
    receive_message(channel.window(), c.text);
    const auto replies = channel.replies(1);
    ASSERT_EQ(replies.size(), 1u) << c.text;
    EXPECT_FALSE(replies[0].reply.success) << c.text;
    EXPECT_EQ(replies[0].reply.value, c.error) << c.text;
    EXPECT_EQ(replies[0].error_id, 22u) << c.text;
  }
  channel.clear_records();
  // One more module command after the three faults must still get its reply.
  receive_message(channel.window(), module_message("App", R"({"cmd":"getAppName"})"));
  EXPECT_EQ(channel.replies(1).size(), 1u) << "the channel answers after the faults";
}

// The reply stands; what the handler throws afterwards is only a diagnostic.
TEST(Faults, AnExceptionAfterTheReplyIsNoSecondReply) {
  FakeChannel channel(CommandHandler([](Command command) {
    respond(std::move(command.resolver), nlohmann::ordered_json("answered"));
    throw std::runtime_error("broke after answering");
  }));
  ::testing::internal::CaptureStderr();
  receive_message(channel.window(), message_text("greet", R"("name":"x")"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "command \"greet\" threw after its reply: broke after answering\n");
  const auto replies = channel.replies();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_TRUE(replies[0].reply.success);
  EXPECT_EQ(replies[0].reply.value, "answered");
}

TEST(Faults, AnExceptionLeavingAModuleTaskTakesTheFatalPath) {
  // EXPECT_DEATH runs the block in a child process. An exception escaping a task spawned on
  // ModuleRuntime must end that process with "unexpected exception:" and the exception's text.
  EXPECT_DEATH(
      {
        ModuleRuntime runtime;
        runtime.spawn([] { throw std::runtime_error("the task broke"); });
      },
      // A simple pattern: GoogleTest's Windows matcher reads no alternatives.
      "unexpected exception: the task broke");
}

// Only the exact key cmd is taken out, so "Cmd" reaches the handler as part of its payload.
TEST(Routes, ArgumentKeyDifferingFromCmdOnlyInCaseReachesTheHandler) {
  EchoHandler echo;
  FakeChannel channel(echo.handler());
  receive_message(channel.window(), message_text("greet", R"("Cmd":"other")"));
  EXPECT_EQ(*echo.seen, std::vector<std::string>{R"(greet {"Cmd":"other"})"});
}

// For __initialized, only a string url reaches the page-load hook; a number or a missing url is
// dropped. None of the three messages gets a reply or a script.
TEST(PageLoad, RunsTheHookAndRepliesNothing) {
  FakeChannel channel;
  receive_message(channel.window(), message_text("__initialized", R"("url":"mervolt://localhost/index.html")"));
  receive_message(channel.window(), message_text("__initialized", R"("url":5)"));
  receive_message(channel.window(), message_text("__initialized"));
  EXPECT_EQ(channel.page_loads(), std::vector<std::string>{"mervolt://localhost/index.html"});
  EXPECT_TRUE(channel.replies().empty());
  EXPECT_TRUE(channel.scripts().empty());
}

// Listen and unlisten change the window's record as they arrive, before the
// worker answers, so that a page load that follows always finds them.
TEST(PageListenerRecord, FollowsListenUnlistenAndPageLoadsInTheirOrder) {
  FakeChannel channel;
  const auto listeners = std::make_shared<PageListeners>();
  channel.settings().page_listeners = listeners;
  // events names the page globals that the listener scripts use; the listen script must refer to
  // window['listenersObject'].
  channel.settings().events = {"emitFunction", "listenersObject"};
  // Asks the window record whether "main" listens to the close event, apart from any script.
  const auto heard = [&] { return listeners->hears("main", "mervolt://close-requested"); };
  const std::string listen =
      module_message("Event", R"({"cmd":"listen","event":"mervolt://close-requested","handler":7})");

  // Listen updates the record at once and sends one script that stores a listener with id 7, no
  // window label and handler 7.
  receive_message(channel.window(), listen);
  EXPECT_TRUE(heard());
  auto scripts = channel.scripts(1);
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_NE(scripts[0].find("window['listenersObject']"), std::string::npos) << scripts[0];
  EXPECT_NE(scripts[0].find(R"({"id":7,"windowLabel":null,"handler":7})"), std::string::npos) << scripts[0];

  // Unlisten by id 7 clears the record, and its script filters out listener 7.
  receive_message(channel.window(), module_message("Event", R"({"cmd":"unlisten","eventId":7})"));
  EXPECT_FALSE(heard());
  scripts = channel.scripts(2);
  ASSERT_EQ(scripts.size(), 2u);
  EXPECT_NE(scripts[1].find("listener.id !== 7"), std::string::npos) << scripts[1];

  // A listen followed by a page load leaves nothing heard, because the page load clears the
  // window's record.
  receive_message(channel.window(), listen);
  receive_message(channel.window(), message_text("__initialized", R"("url":"mervolt://localhost/")"));
  EXPECT_FALSE(heard()) << "the new document kept the old one's listener";
  // Two listens and one unlisten are answered; the page load has no reply.
  EXPECT_EQ(channel.replies(3).size(), 3u) << "listen and unlisten are answered";
}

struct OriginCase {
  const char* label;
  std::string url;
  std::vector<RemoteAccessEntry> entries;
  std::string refusal;  // empty: the message is let through
};

class Origins : public ::testing::TestWithParam<OriginCase> {};

// Pages from the shell's own origin pass. Any other origin, even the same host on another port,
// needs a remote_access entry naming both its domain and this window, and the refusal says which
// part is missing.
TEST_P(Origins, RemotePagesWithoutScopeAreRefused) {
  EchoHandler echo;
  // The second argument is the URL the window reports as its current page.
  FakeChannel channel(echo.handler(), GetParam().url);
  channel.settings().remote_access = GetParam().entries;
  receive_message(channel.window(), message_text("greet", R"("name":"x")"));
  const auto replies = channel.replies(1);
  ASSERT_EQ(replies.size(), 1u);
  if (GetParam().refusal.empty()) {
    EXPECT_TRUE(replies[0].reply.success);
    EXPECT_EQ(echo.seen->size(), 1u);
    return;
  }
  EXPECT_FALSE(replies[0].reply.success);
  EXPECT_TRUE(echo.seen->empty());
  const auto text = replies[0].reply.value.get<std::string>();
  EXPECT_TRUE(text.starts_with(GetParam().refusal)) << text;
}

// The three entries differ only in domain and window list.
const RemoteAccessEntry example_for_main{std::nullopt, "example.org", {"main"}, {}, false};
const RemoteAccessEntry example_for_other{std::nullopt, "example.org", {"other"}, {}, false};
const RemoteAccessEntry elsewhere_for_main{std::nullopt, "elsewhere.org", {"main"}, {}, false};

INSTANTIATE_TEST_SUITE_P(
    Pages, Origins,
    ::testing::Values(
        OriginCase{"shell_origin", "mervolt://localhost/index.html", {}, ""},
        OriginCase{"other_origin", "https://example.org/", {},
                   "Scope not defined for window `main` and URL `https://example.org/`. "},
        OriginCase{"same_host_other_port", "mervolt://localhost:8080/", {},
                   "Scope not defined for window `main` and URL `mervolt://localhost:8080/`"},
        OriginCase{"entry_covers_both", "https://example.org/", {example_for_main}, ""},
        OriginCase{"entry_covers_window_only", "https://example.org/", {elsewhere_for_main},
                   "Scope not defined for URL `https://example.org/`. "},
        OriginCase{"entry_covers_domain_only", "https://example.org/", {example_for_other},
                   "Scope not defined for window `main`. "}),
    [](const auto& test_case) { return std::string(test_case.param.label); });

// An entry that matches both domain and window still gets "Not allowed by the scope" for a module
// command and for a plugin command.
TEST(Origins, RemoteScopeWithoutModulesRefusesModuleCommands) {
  FakeChannel channel({}, "https://example.org/");
  channel.settings().remote_access = {example_for_main};
  receive_message(channel.window(), module_message("Notification", R"({"cmd":"isNotificationPermissionGranted"})"));
  receive_message(channel.window(), message_text("plugin:store|get"));
  const auto replies = channel.replies(2);
  ASSERT_EQ(replies.size(), 2u);
  for (const auto& reply : replies) {
    EXPECT_EQ(reply.reply.value, "Not allowed by the scope");
  }
}

TEST(ModuleReplies, ReachThePageFromAWorkerThroughTheMainThreadPoster) {
  // The reply sender is the real one here: the reply becomes a script, which
  // the worker posts to the "main thread" instead of running it itself.
  auto settings = std::make_shared<ChannelSettings>();
  settings->ipc_key = mervolt::testing::test_key;
  settings->origin = {"mervolt", "localhost", "mervolt://localhost"};
  settings->reply_sender = make_default_reply_sender();
  settings->modules = std::make_shared<ModuleRuntime>();
  const auto main_thread = std::this_thread::get_id();
  std::mutex mutex;
  std::condition_variable posted_cv;
  std::vector<std::function<void()>> posted;
  std::vector<std::string> ran;
  WindowBridge bridge;
  bridge.current_url = [] { return std::string("mervolt://localhost/"); };
  // Only the test's own thread counts as main, so the module task sees itself as off the main
  // thread.
  bridge.on_main_thread = [&] { return std::this_thread::get_id() == main_thread; };
  bridge.run_script = [&](const std::string& script) { ran.push_back(script); };
  // post_to_main only queues the work and wakes the wait below; nothing runs until the test calls
  // it.
  bridge.post_to_main = [&](std::function<void()> work) {
    const std::lock_guard lock(mutex);
    posted.push_back(std::move(work));
    posted_cv.notify_all();
  };
  auto window = std::make_shared<ChannelWindow>("main", std::move(bridge), settings);
  receive_message(window, module_message("Notification", R"({"cmd":"isNotificationPermissionGranted"})"));
  {
    std::unique_lock lock(mutex);
    // Waits up to two seconds for the worker's post, so a lost post fails the test instead of
    // hanging it.
    ASSERT_TRUE(posted_cv.wait_for(lock, std::chrono::seconds(2), [&] { return !posted.empty(); }));
  }
  std::function<void()> work;
  {
    const std::lock_guard lock(mutex);
    work = std::move(posted.front());
  }
  EXPECT_TRUE(ran.empty()) << "nothing runs off the main thread";
  // Running the posted work on the test thread, which on_main_thread reports as main, finally runs
  // the reply script.
  work();
  ASSERT_EQ(ran.size(), 1u);
  // The script calls the page callback named for success id 11 with the query's answer, false.
  EXPECT_NE(ran[0].find("window[\"_11\"](false)"), std::string::npos) << ran[0];
}

}  // namespace
}  // namespace mervolt::shell::ipc
