// The running application over a fake platform: what the window and the web
// view are given, the page messages, the window events reaching the page, the
// close road and the failures of start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fake_platform.hpp"
#include "shell/app/application.hpp"
#include "shell/app/run_application.hpp"
#include "shell/core/fatal_stop.hpp"
#include "shell/core/thread_name.hpp"

namespace mervolt::shell {
namespace {

using platform::fake::record;

// Drives an Application over the fake platform, whose global record holds the window and web view
// created, the scripts run in the page, and counts of releases and awaited results. Each test
// resets that record and opens a window through the fixture. It then feeds page messages or window
// events through the handlers the application installed and reads back what reached the record.
// The fixture's command handler records each command name and answers "answered", or raises a
// fatal stop when told to give up. PagePostsTest adds module-command posting with fresh callback
// numbers, running the loop until a reply reaches the page.
WindowConfig window_config(std::string label, WindowUrl url) {
  WindowConfig config;
  config.label = std::move(label);
  config.url = std::move(url);
  config.title = "Test window";
  return config;
}

// The bundle identifier becomes the web view's profile name, which
// PreparesTheWebViewForTheShellOrigin checks.
AppContext test_context() {
  AppContext context;
  context.config.shell.windows.push_back(window_config("main", std::filesystem::path("index.html")));
  context.config.shell.bundle.identifier = "com.example.test";
  return context;
}

// Scripts pile up in the record until a reset or clear, so this matches any script run since then.
bool any_script_contains(std::string_view text) {
  return std::any_of(record().scripts.begin(), record().scripts.end(),
                     [&](const std::string& script) { return script.find(text) != std::string::npos; });
}

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The record is a single static object, so each test starts by emptying it.
    platform::fake::reset();
    record_main_thread();
  }

  // An application with its one window open.
  void open(WindowConfig config = window_config("main", std::filesystem::path("index.html"))) {
    auto loop = platform::create_event_loop();
    ASSERT_TRUE(loop.ok());
    auto events = page_scripts::make_event_names();
    ASSERT_TRUE(events.ok());
    Builder builder = new_builder();
    // The key is kept so that tests can build messages the channel accepts. The handler must be
    // set on the builder before Application takes the builder.
    key_ = builder.ipc_key;
    builder.set_command_handler(ipc::CommandHandler([this](ipc::Command command) {
      if (handler_gives_up_) {
        // This raises the stop inside the web view's message callback, which is the case the death
        // test relies on.
        raise_fatal("handler gave up");
      }
      handled_.push_back(command.message.name);
      ipc::respond(std::move(command.resolver), "answered");
    }));
    app_ = std::make_unique<Application>(std::move(builder), test_context(), std::move(loop).value(),
                                         std::move(events).value());
    ASSERT_TRUE(app_->open_window(config).ok());
    // Only the fake create_web_view sets this pointer, so a non-null value shows the window got
    // its web view.
    ASSERT_NE(record().web_view, nullptr);
  }

  bool handler_gives_up_ = false;
  std::string key_;
  std::vector<std::string> handled_;
  std::unique_ptr<Application> app_;
};

TEST_F(ApplicationTest, NavigatesToTheOriginForTheEntryPathAndJoinsOtherPaths) {
  struct Case {
    WindowUrl url;
    const char* target;
  };
  const Case cases[] = {
      {std::filesystem::path("index.html"), "mervolt://localhost/"},
      {std::filesystem::path(""), "mervolt://localhost/"},
      {std::filesystem::path("other.html"), "mervolt://localhost/other.html"},
      {std::filesystem::path("docs/page.html"), "mervolt://localhost/docs/page.html"},
  };
  for (const Case& c : cases) {
    // app_ is only replaced inside open, so the previous application lives until the new one
    // exists. The record is cleared first so that record().web_view names this case's view.
    platform::fake::reset();
    open(window_config("main", c.url));
    // index.html and an empty path both map to the origin root. Any other path is joined after the
    // origin and a slash.
    EXPECT_EQ(record().web_view->options.navigate_to, c.target);
  }
}

TEST_F(ApplicationTest, PreparesTheWebViewForTheShellOrigin) {
  open();
  const auto& options = record().web_view->options;
  EXPECT_EQ(options.scheme, "mervolt");
  EXPECT_EQ(options.profile_name, "com.example.test");
  // Messages must carry the invoke key, as CommandMessagesReachTheHandler shows, so some document
  // script has to hand the key to the page.
  ASSERT_FALSE(options.document_scripts.empty());
  const bool key_in_scripts = std::any_of(options.document_scripts.begin(), options.document_scripts.end(),
                                          [&](const std::string& script) { return script.find(key_) != std::string::npos; });
  EXPECT_TRUE(key_in_scripts) << "no document script carries the IPC key";
  EXPECT_EQ(record().window->options.title, "Test window");
  EXPECT_EQ(app_->origin().web_view_form, "mervolt://localhost");
  EXPECT_EQ(app_->web_view("main"), record().web_view);
}

TEST_F(ApplicationTest, UnservedPageFilesGoUnanswered) {
  open();  // the test context has no asset store
  // A scheme request with no value is one the web view is left to answer itself.
  EXPECT_FALSE(record().web_view->handlers.scheme_request({"mervolt://localhost/", "GET", {}, {}}).has_value());
}

// The mouse texts serve the resizing of undecorated windows; they are never
// commands, so no window passes them on to the channel.
TEST_F(ApplicationTest, TheMouseTextsOfTheIpcScriptAreConsumedForEveryWindow) {
  struct Case {
    bool decorations;
    const char* text;
    bool reaches_channel;
  };
  const Case cases[] = {
      {true, "__WEBVIEW_MOUSE_MOVE__", false},
      {true, "__WEBVIEW_LEFT_MOUSE_DOWN__", false},
      {true, "not a command", true},
      {false, "__WEBVIEW_MOUSE_MOVE__", false},
      {false, "__WEBVIEW_LEFT_MOUSE_DOWN__", false},
      {false, "not a command", true},
  };
  for (const Case& c : cases) {
    platform::fake::reset();
    auto config = window_config("main", std::filesystem::path("index.html"));
    config.decorations = c.decorations;
    open(config);
    // The same texts go through undecorated and decorated windows. Only the text that is not a
    // mouse text may produce the channel's console error.
    record().web_view->handlers.message(c.text);
    // The channel answers a text that is no command message in the page's console.
    EXPECT_EQ(any_script_contains("console.error"), c.reaches_channel) << c.text << " " << c.decorations;
  }
}

TEST_F(ApplicationTest, CommandMessagesReachTheHandlerAndTheReplyTheWindow) {
  open();
  // A command message needs the command name, success and error callback numbers, and the invoke
  // key. Other members, like name here, travel with it.
  record().web_view->handlers.message(R"({"cmd":"greet","callback":7,"error":8,"__mervoltInvokeKey":")" + key_ +
                                      R"(","name":"x"})");
  EXPECT_EQ(handled_, std::vector<std::string>{"greet"});
  // Replies reach the page as scripts naming the callback property, so "_7" marks the answer to
  // callback 7.
  EXPECT_TRUE(any_script_contains("_7")) << "no reply script for callback 7";
}

TEST_F(ApplicationTest, WindowEventsReachThePageAsShellEvents) {
  open();
  // These are the WindowEvents the application handed to create_window. Calling a member fires
  // that event as the platform would.
  auto& events = record().window->events;
  struct Case {
    std::function<void()> fire;
    const char* event;
    const char* payload;
  };
  // Each case checks the event name and a payload fragment. An empty fragment matches any script,
  // so the focus, blur and cancel cases check only the name.
  const Case cases[] = {
      {[&] { events.resized({1200, 900}); }, "mervolt://resize", R"({"width":1200,"height":900})"},
      {[&] { events.moved({-5, 40}); }, "mervolt://move", R"({"x":-5,"y":40})"},
      {[&] { events.focus_changed(true); }, "mervolt://focus", ""},
      {[&] { events.focus_changed(false); }, "mervolt://blur", ""},
      {[&] { events.scale_changed(1.5, {1200, 900}); }, "mervolt://scale-change", R"("scaleFactor":1.5)"},
      {[&] { events.file_drop_hover({"/tmp/a b.png"}); }, "mervolt://file-drop-hover", R"(["/tmp/a b.png"])"},
      {[&] { events.file_dropped({"/tmp/x.pdf", "/tmp/y"}); }, "mervolt://file-drop", R"(["/tmp/x.pdf","/tmp/y"])"},
      {[&] { events.file_drop_cancelled(); }, "mervolt://file-drop-cancelled", ""},
      {[&] { events.theme_changed(platform::Theme::dark); }, "mervolt://theme-changed", R"("dark")"},
  };
  for (const Case& c : cases) {
    // Clearing before each event makes the count exact: every window event must give exactly one
    // script.
    record().scripts.clear();
    c.fire();
    ASSERT_EQ(record().scripts.size(), 1U) << c.event;
    const std::string& script = record().scripts.front();
    EXPECT_NE(script.find(c.event), std::string::npos) << script;
    EXPECT_NE(script.find(c.payload), std::string::npos) << script;
  }
}

TEST_F(ApplicationTest, ACloseRequestWithoutAListenerEndsTheRunWithZeroWithoutWaitingOnThePage) {
  open();
  record().window->events.close_requested();
  // The fake page never answers a script that waits for its result, like a
  // page whose script thread is busy; nothing may wait for one.
  EXPECT_EQ(app_->run(), 0);
  // The fake evaluate_for_result counts each call and never calls back. Zero here shows the close
  // never waited on the page.
  EXPECT_EQ(record().results_awaited, 0);
  EXPECT_TRUE(any_script_contains("mervolt://close-requested")) << "the page did not hear of the request";
  // Destroyed and released: the fake window nulls its record when it goes.
  EXPECT_EQ(record().window, nullptr);
  EXPECT_EQ(app_->window("main"), nullptr);
  // This release comes from CountedWindow's destructor, so it also proves the window object was
  // freed, not just destroyed.
  EXPECT_EQ(record().windows_released, 1);
}

// Posts module commands and page loads as the page of one window would, each
// answered before the next (listen answers from a worker thread).
class PagePostsTest : public ApplicationTest {
 protected:
  platform::fake::FakeWebView* view(std::string_view label) {
    // The application hands views out through the platform interface. The cast holds because the
    // fake create_web_view makes only FakeWebViews.
    return static_cast<platform::fake::FakeWebView*>(app_->web_view(label));
  }

  // `members` are those of a module command, or of a page load when `page_load`.
  void post(const std::string& label, const std::string& members, bool page_load = false) {
    ASSERT_NE(view(label), nullptr) << label;
    // Each post takes two consecutive numbers, success then error. The first post in a test uses
    // 100 and 101, which lets a test predict both.
    const std::uint32_t success = next_callback_++;
    const std::uint32_t error = next_callback_++;
    view(label)->handlers.message(R"({"cmd":")" + std::string(page_load ? "__initialized" : "mervolt") +
                                  R"(","callback":)" + std::to_string(success) + R"(,"error":)" +
                                  std::to_string(error) + R"(,"__mervoltInvokeKey":")" + key_ + R"(",)" +
                                  members + "}");
    // A page load sends no answer to wait for, so only module commands are awaited.
    if (!page_load) {
      ASSERT_TRUE(answered(success, error)) << "no answer to " << members;
    }
  }

  // Runs the loop until a reply to either callback has reached the page.
  bool answered(std::uint32_t success, std::uint32_t error) {
    // A reply calls window["_N"] in the page, so finding that text for either number means the
    // reply arrived.
    const auto property = [](std::uint32_t id) { return "window[\"_" + std::to_string(id) + "\"]"; };
    // run drains the fake loop and returns -1 once it is empty. Each round runs what the workers
    // have posted so far, then sleeps 10 ms, for about two seconds in all.
    for (int round = 0; round < 200; ++round) {
      app_->run();
      if (any_script_contains(property(success)) || any_script_contains(property(error))) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  std::uint32_t next_callback_ = 100;
};

std::string listen(const std::string& event, const std::string& window_label, std::uint32_t handler) {
  // windowLabel is put in unquoted, so callers pass null or an already quoted label.
  return R"("__mervoltModule":"Event","message":{"cmd":"listen","event":")" + event + R"(","windowLabel":)" +
         window_label + R"(,"handler":)" + std::to_string(handler) + "}";
}

std::string unlisten(std::uint32_t id) {
  return R"("__mervoltModule":"Event","message":{"cmd":"unlisten","eventId":)" + std::to_string(id) + "}";
}

std::string listen_without_handler() {
  // One listen lacks a handler and the other gives it as a string. The last case expects neither
  // to keep the window open.
  return R"("__mervoltModule":"Event","message":{"cmd":"listen","event":"mervolt://close-requested"})";
}

std::string listen_with_text_handler() {
  return R"("__mervoltModule":"Event","message":{"cmd":"listen","event":"mervolt://close-requested","handler":"5"})";
}

const std::string page_load = R"("url":"mervolt://localhost/")";
const std::string close_event = "mervolt://close-requested";

TEST_F(PagePostsTest, TheWindowStaysOnlyWhileItsPageListensToTheCloseRequest) {
  struct Step {
    const char* window;
    std::string members;
    bool page_load = false;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool stays_open;
  };
  const Case cases[] = {
      {"no listener", {}, false},
      {"listens for every window", {{"main", listen(close_event, "null", 5)}}, true},
      {"listens for its own window", {{"main", listen(close_event, R"("main")", 5)}}, true},
      {"listened, then unlistened", {{"main", listen(close_event, "null", 5)}, {"main", unlisten(5)}}, false},
      {"another listener unlistened", {{"main", listen(close_event, "null", 5)}, {"main", unlisten(6)}}, true},
      {"listens for another event", {{"main", listen("mervolt://resize", "null", 5)}}, false},
      {"listens for another window's close", {{"main", listen(close_event, R"("other")", 5)}}, false},
      {"another window's page listens", {{"other", listen(close_event, "null", 5)}}, false},
      {"a new document drops the listeners", {{"main", listen(close_event, "null", 5)}, {"main", page_load, true}}, false},
      {"listens again in the new document",
       {{"main", listen(close_event, "null", 5)}, {"main", page_load, true}, {"main", listen(close_event, "null", 6)}},
       true},
      {"listens that cannot be read", {{"main", listen_without_handler()}, {"main", listen_with_text_handler()}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old application goes before the record is cleared. Its windows' and views' destructors
    // update the record, and those updates must not land in the new one.
    app_.reset();
    platform::fake::reset();
    open();
    // The second window keeps the loop alive after main closes. run therefore ends with -1, an
    // empty queue, rather than with an exit code.
    ASSERT_TRUE(app_->open_window(window_config("other", std::filesystem::path("index.html"))).ok());
    for (const Step& step : c.steps) {
      post(step.window, step.members, step.page_load);
    }
    auto* main_window = static_cast<platform::fake::FakeWindow*>(app_->window("main"));
    record().scripts.clear();
    main_window->events.close_requested();
    EXPECT_EQ(app_->run(), -1) << "the other window is still open";
    EXPECT_TRUE(any_script_contains(close_event)) << "the page did not hear of the request";
    EXPECT_EQ(record().results_awaited, 0);
    EXPECT_EQ(app_->window("main") != nullptr, c.stays_open);
    if (c.stays_open) {
      // Closing is the page's now: its window.close() still closes.
      ASSERT_NE(view("main"), nullptr);
      // This is the page's window.close(). It still closes main even while a close-request
      // listener is registered.
      view("main")->handlers.close_requested();
      app_->run();
      EXPECT_EQ(app_->window("main"), nullptr);
    }
    EXPECT_NE(app_->window("other"), nullptr);
  }
}

std::string manage(const std::string& type) {
  return R"("__mervoltModule":"Window","message":{"cmd":"manage","data":{"cmd":{"type":")" + type + R"("}}})";
}

// The page's drag regions reach the platform window through the Window
// module, and the page hears what the window made of each action.
TEST_F(PagePostsTest, WindowActionsReachThePlatformWindowAndTheirOutcomeThePage) {
  struct Case {
    const char* type;
    Result<void> outcome;
    const char* asked;
    bool success;
    const char* argument;  // of the callback in the page
  };
  const Case cases[] = {
      {"startDragging", {}, "move drag", true, "null"},
      {"__toggleMaximize", {}, "maximise toggle", true, "null"},
      {"startDragging", Error{"WindowAction", "no press is held"}, "move drag", false, R"("no press is held")"},
      {"__toggleMaximize", Error{"WindowAction", "the window cannot be maximised"}, "maximise toggle", false,
       R"("the window cannot be maximised")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    app_.reset();
    platform::fake::reset();
    open();
    // Both fake window actions return this outcome, so one setting serves either type.
    record().window->action_outcome = c.outcome;
    const std::uint32_t success = next_callback_;
    post("main", manage(c.type));
    EXPECT_EQ(record().window->actions, std::vector<std::string>{c.asked});
    // A failed action is answered through the error callback, which is one above the success
    // number.
    const std::uint32_t answered = c.success ? success : success + 1;
    EXPECT_TRUE(any_script_contains("window[\"_" + std::to_string(answered) + "\"](" + c.argument + ")"));
  }
}

TEST_F(ApplicationTest, WindowCloseFromThePageDestroysWithoutACloseRequest) {
  open();
  auto* window = record().window;
  record().web_view->handlers.close_requested();
  // Destruction waits for the loop. run performs it and, with no window left, returns 0.
  EXPECT_FALSE(window->destroyed) << "destroyed inside the web view's own signal";
  EXPECT_EQ(app_->run(), 0);
  EXPECT_FALSE(any_script_contains("mervolt://close-requested"));
  EXPECT_EQ(record().windows_released, 1);
}

TEST_F(ApplicationTest, AFatalStopInAWebViewCallbackEndsTheProcessAtTheBoundary) {
  handler_gives_up_ = true;
  open();
  const std::string message = R"({"cmd":"greet","callback":1,"error":2,"__mervoltInvokeKey":")" + key_ + R"("})";
  // The pattern needs the handler's message first and then, possibly lines later, the text of the
  // stop at the callback boundary.
  EXPECT_DEATH(record().web_view->handlers.message(message), "handler gave up(.|\n)*cannot pass it on");
}

// Module commands answer from worker threads through the loop. Replies still
// on their way when the application goes must find nothing freed: the
// sanitizer build shows a reply that reaches the loop, a window or the
// application afterwards. Many rounds, so that the close meets tasks at every
// stage.
TEST_F(ApplicationTest, ClosingWhileModuleCommandsAreInFlightReachesNothingFreed) {
  const std::string requests[] = {
      R"("__mervoltModule":"App","message":{"cmd":"getAppName"})",
      R"("__mervoltModule":"Event","message":{"cmd":"emit","event":"probe","payload":{"n":1}})",
      R"("__mervoltModule":"Notification","message":{"cmd":"isNotificationPermissionGranted"})",
  };
  // Each round sends 300 messages. Odd rounds run the loop with a close queued, so some replies
  // are delivered first. Even rounds destroy the application with every reply still pending.
  for (int round = 0; round < 30; ++round) {
    platform::fake::reset();
    open();
    for (int i = 0; i < 300; ++i) {
      record().web_view->handlers.message(R"({"cmd":"mervolt","callback":1,"error":2,"__mervoltInvokeKey":")" + key_ +
                                          R"(",)" + requests[i % 3] + "}");
    }
    if (round % 2 == 1) {
      // Some replies reach the loop before the close.
      record().loop->post([this] { app_->request_close("main"); });
      app_->run();
    }
    app_.reset();
  }
}

TEST(RunApplication, StartUpFailuresComeBackAsRunErrors) {
  struct Case {
    bool fail_loop;
    bool fail_web_view;
    const char* kind;
  };
  // Each case makes one platform step fail. The expected kind is the one the fake's Error carries.
  for (const Case& c : {Case{true, false, "EventLoop"}, Case{false, true, "WebviewCreation"}}) {
    platform::fake::reset();
    record_main_thread();
    record().fail_loop = c.fail_loop;
    record().fail_web_view = c.fail_web_view;
    const auto result = run_application(new_builder(), test_context());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, c.kind);
    // After a failed start-up the window pointer must be null, which only CountedWindow's
    // destructor does.
    EXPECT_EQ(record().window, nullptr) << "the window outlived the failed run";
  }
}

TEST(RunApplication, ANormalCloseEndsTheProcessWithTheLoopsCode) {
  // The block runs in a child process. Exit code 0 shows that run_application ended the process
  // itself with the loop's code, because returning would exit with 9.
  EXPECT_EXIT(
      {
        platform::fake::reset();
        record_main_thread();
        Builder builder = new_builder();
        builder.setup = [](Application& app) {
          // setup runs before the loop, so posting the close makes it the loop's first piece of
          // work.
          app.loop().post([&app] { app.request_close("main"); });
          return Result<void>();
        };
        (void)run_application(std::move(builder), test_context());
        std::exit(9);  // run_application came back
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(RunApplication, AFailingSetupHookIsARunError) {
  platform::fake::reset();
  record_main_thread();
  Builder builder = new_builder();
  builder.setup = [](Application&) { return Result<void>(Error{"Setup", "refused"}); };
  const auto result = run_application(std::move(builder), test_context());
  ASSERT_FALSE(result.ok());
  // debug_text writes the kind followed by the message in parentheses.
  EXPECT_EQ(result.error().debug_text(), "Setup(refused)");
}

}  // namespace
}  // namespace mervolt::shell
