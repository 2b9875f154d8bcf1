// The running application over a fake platform: what the window and the web
// view are given, the page messages, the window events reaching the page, the
// close road and the failures of start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "fake_platform.hpp"
#include "shell/app/application.hpp"
#include "shell/app/run_application.hpp"
#include "shell/core/fatal_stop.hpp"
#include "shell/core/thread_name.hpp"

namespace mervolt::shell {
namespace {

using platform::fake::record;

WindowConfig window_config(std::string label, WindowUrl url) {
  WindowConfig config;
  config.label = std::move(label);
  config.url = std::move(url);
  config.title = "Test window";
  return config;
}

AppContext test_context() {
  AppContext context;
  context.config.shell.windows.push_back(window_config("main", std::filesystem::path("index.html")));
  context.config.shell.bundle.identifier = "com.example.test";
  return context;
}

bool any_script_contains(std::string_view text) {
  return std::any_of(record().scripts.begin(), record().scripts.end(),
                     [&](const std::string& script) { return script.find(text) != std::string::npos; });
}

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::reset();
    record_main_thread();
  }

  // An application with its one window open.
  void open(WindowConfig config = window_config("main", std::filesystem::path("index.html"))) {
    auto loop = platform::create_event_loop();
    ASSERT_TRUE(loop.ok());
    auto events = scripts::make_event_names();
    ASSERT_TRUE(events.ok());
    Builder builder = new_builder();
    key_ = builder.ipc_key;
    builder.set_command_handler(ipc::CommandHandler([this](ipc::Command command) {
      if (handler_gives_up_) {
        raise_fatal("handler gave up");
      }
      handled_.push_back(command.message.name);
      ipc::respond(std::move(command.resolver), "answered");
    }));
    app_ = std::make_unique<Application>(std::move(builder), test_context(), std::move(loop).value(),
                                         std::move(events).value());
    ASSERT_TRUE(app_->open_window(config).ok());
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
    platform::fake::reset();
    open(window_config("main", c.url));
    EXPECT_EQ(record().web_view->options.navigate_to, c.target);
  }
}

TEST_F(ApplicationTest, PreparesTheWebViewForTheShellOrigin) {
  open();
  const auto& options = record().web_view->options;
  EXPECT_EQ(options.scheme, "mervolt");
  EXPECT_EQ(options.profile_name, "com.example.test");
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
  EXPECT_FALSE(record().web_view->handlers.scheme_request({"mervolt://localhost/", "GET", {}, {}}).has_value());
}

TEST_F(ApplicationTest, TheMouseTextsOfTheIpcScriptAreDroppedOnlyForDecoratedWindows) {
  struct Case {
    bool decorations;
    const char* text;
    bool reaches_channel;
  };
  const Case cases[] = {
      {true, "__WEBVIEW_MOUSE_MOVE__", false},
      {true, "__WEBVIEW_LEFT_MOUSE_DOWN__", false},
      {true, "not a command", true},
      {false, "__WEBVIEW_MOUSE_MOVE__", true},
  };
  for (const Case& c : cases) {
    platform::fake::reset();
    auto config = window_config("main", std::filesystem::path("index.html"));
    config.decorations = c.decorations;
    open(config);
    record().web_view->handlers.message(c.text);
    // The channel answers a text that is no command message in the page's console.
    EXPECT_EQ(any_script_contains("console.error"), c.reaches_channel) << c.text << " " << c.decorations;
  }
}

TEST_F(ApplicationTest, CommandMessagesReachTheHandlerAndTheReplyTheWindow) {
  open();
  record().web_view->handlers.message(R"({"cmd":"greet","callback":7,"error":8,"__mervoltInvokeKey":")" + key_ +
                                      R"(","name":"x"})");
  EXPECT_EQ(handled_, std::vector<std::string>{"greet"});
  EXPECT_TRUE(any_script_contains("_7")) << "no reply script for callback 7";
}

TEST_F(ApplicationTest, WindowEventsReachThePageAsShellEvents) {
  open();
  auto& events = record().window->events;
  struct Case {
    std::function<void()> fire;
    const char* event;
    const char* payload;
  };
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
    record().scripts.clear();
    c.fire();
    ASSERT_EQ(record().scripts.size(), 1U) << c.event;
    const std::string& script = record().scripts.front();
    EXPECT_NE(script.find(c.event), std::string::npos) << script;
    EXPECT_NE(script.find(c.payload), std::string::npos) << script;
  }
}

TEST_F(ApplicationTest, ACloseRequestTellsThePageThenEndsTheLoopWithZeroUnlessThePageListens) {
  struct Case {
    const char* check_result;
    bool check_fails;
    bool closes;
  };
  const Case cases[] = {
      {"false", false, true},
      {"null", false, true},
      {"true", true, true},  // a failed check closes
      {"true", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.check_result) + (c.check_fails ? ", failed" : ""));
    app_.reset();
    platform::fake::reset();
    record().evaluation_result = c.check_result;
    record().evaluation_fails = c.check_fails;
    open();
    auto* window = record().window;
    window->events.close_requested();
    ASSERT_FALSE(record().scripts.empty());
    // The page hears of the request before its listeners are looked at.
    const auto emitted = std::find_if(record().scripts.begin(), record().scripts.end(), [](const std::string& script) {
      return script.find("mervolt://close-requested") != std::string::npos;
    });
    ASSERT_NE(emitted, record().scripts.end());
    EXPECT_NE(record().scripts.back().find(app_->event_names().listeners_object), std::string::npos);
    EXPECT_LT(emitted - record().scripts.begin(), static_cast<std::ptrdiff_t>(record().scripts.size()) - 1);
    if (c.closes) {
      EXPECT_EQ(app_->run(), 0);
      // Destroyed and released: the fake window nulls its record when it goes.
      EXPECT_EQ(record().window, nullptr);
      EXPECT_EQ(app_->window("main"), nullptr);
      EXPECT_EQ(record().windows_released, 1);
      continue;
    }
    EXPECT_EQ(app_->run(), -1) << "the loop ended although the page listens";
    ASSERT_NE(record().web_view, nullptr);
    EXPECT_FALSE(window->destroyed);
    // Closing is the page's now: its window.close() still ends the run.
    record().web_view->handlers.close_requested();
    EXPECT_EQ(app_->run(), 0);
    EXPECT_EQ(record().windows_released, 1);
  }
}

TEST_F(ApplicationTest, WindowCloseFromThePageDestroysWithoutACloseRequest) {
  open();
  auto* window = record().window;
  record().web_view->handlers.close_requested();
  EXPECT_FALSE(window->destroyed) << "destroyed inside the web view's own signal";
  EXPECT_EQ(app_->run(), 0);
  EXPECT_FALSE(any_script_contains("mervolt://close-requested"));
  EXPECT_EQ(record().windows_released, 1);
}

TEST_F(ApplicationTest, AFatalStopInAWebViewCallbackEndsTheProcessAtTheBoundary) {
  handler_gives_up_ = true;
  open();
  const std::string message = R"({"cmd":"greet","callback":1,"error":2,"__mervoltInvokeKey":")" + key_ + R"("})";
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
  for (const Case& c : {Case{true, false, "EventLoop"}, Case{false, true, "WebviewCreation"}}) {
    platform::fake::reset();
    record_main_thread();
    record().fail_loop = c.fail_loop;
    record().fail_web_view = c.fail_web_view;
    const auto result = run_application(new_builder(), test_context());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, c.kind);
    EXPECT_EQ(record().window, nullptr) << "the window outlived the failed run";
  }
}

TEST(RunApplication, ANormalCloseEndsTheProcessWithTheLoopsCode) {
  EXPECT_EXIT(
      {
        platform::fake::reset();
        record_main_thread();
        Builder builder = new_builder();
        builder.setup = [](Application& app) {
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
  EXPECT_EQ(result.error().debug_text(), "Setup(refused)");
}

}  // namespace
}  // namespace mervolt::shell
