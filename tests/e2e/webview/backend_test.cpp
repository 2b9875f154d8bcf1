// The web view backend in a real window: scheme requests, document scripts,
// page messages, script results and the page's window.close(). Runs under Xvfb.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/event_loop.hpp"
#include "platform/web_view.hpp"
#include "platform/window.hpp"

namespace mervolt::platform {
namespace {

using namespace std::chrono_literals;
using shell::Result;

// Used as the navigation target, as the prefix stripped from request URLs and as the allowed
// origin in every response.
constexpr const char* origin = "mervolttest://localhost";

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// Sets the content type both as a field and as a header, and allows the test origin, so the page's
// fetches can read the response.
SchemeResponse html(std::string_view body) {
  SchemeResponse response;
  response.content_type = "text/html";
  response.headers = {{"content-type", "text/html"}, {"access-control-allow-origin", origin}};
  response.body = bytes_of(body);
  return response;
}

// One window with a web view over a page served from a table of paths.
class BackendTest : public ::testing::Test {
 protected:
  // Each test gets its own loop and window; a failed ASSERT here ends the test before its body
  // runs.
  void SetUp() override {
    auto loop = create_event_loop();
    ASSERT_TRUE(loop.ok()) << loop.error().debug_text();
    loop_ = std::move(loop).value();
    WindowOptions options;
    options.title = "backend test";
    auto window = create_window(*loop_, options, {});
    ASSERT_TRUE(window.ok()) << window.error().debug_text();
    window_ = std::move(window).value();
  }

  // Creates the web view over the served table with the given document scripts. Every request URL
  // is recorded, and the handlers end the loop on a message with stop_prefix_ or on the page's
  // window.close().
  void open(std::vector<std::string> scripts) {
    WebViewOptions options;
    options.scheme = "mervolttest";
    options.navigate_to = std::string(origin) + "/";
    options.document_scripts = std::move(scripts);
    WebViewHandlers handlers;
    handlers.scheme_request = [this](SchemeRequest request) -> std::optional<SchemeResponse> {
      requests_.push_back(request.url);
      const auto path = request.url.substr(std::string_view(origin).size());
      if (path == "/" ) {
        return html(page_);
      }
      if (path == "/echo") {
        // Answers with the method, a space and the body, followed by the test header's value under
        // either spelling of its name, e.g. "POST the body header value".
        std::string echo = request.method + " " + std::string(request.body.begin(), request.body.end());
        for (const auto& [name, value] : request.headers) {
          if (name == "X-Mervolt-Test" || name == "x-mervolt-test") {
            echo += " " + value;
          }
        }
        return html(echo);
      }
      if (path == "/frame.html") {
        return html("<p>frame</p>");
      }
      // No response leaves the request unanswered, which the page sees as a failed fetch.
      return std::nullopt;
    };
    handlers.message = [this](std::string text) {
      messages_.push_back(text);
      if (text.starts_with(stop_prefix_)) {
        loop_->quit(0);
      }
    };
    handlers.close_requested = [this] {
      closed_by_page_ = true;
      loop_->quit(0);
    };
    auto view = create_web_view(*window_, options, std::move(handlers));
    ASSERT_TRUE(view.ok()) << view.error().debug_text();
    view_ = std::move(view).value();
  }

  // Runs the loop until something quits it, or gives up after a while.
  void run_loop() {
    std::atomic<bool> done{false};
    // The guard ends the loop after 300 ticks of 100 ms, 30 seconds in all. done is checked each
    // tick, so the guard stops within 100 ms once the loop returns by itself.
    std::thread guard([this, &done] {
      for (int tick = 0; tick < 300 && !done; ++tick) {
        std::this_thread::sleep_for(100ms);
      }
      if (!done) {
        // The quit is posted rather than called directly, so it runs on the loop's own thread.
        loop_->post([this] {
          timed_out_ = true;
          loop_->quit(1);
        });
      }
    });
    loop_->run();
    // Set before join so the guard leaves its wait; the join keeps the guard from touching `done`
    // or the loop after this function returns.
    done = true;
    guard.join();
    ASSERT_FALSE(timed_out_) << "the page never answered";
  }

  // Evaluates `script` once the loop runs and returns its JSON result.
  shell::Result<std::string> evaluate(const std::string& script) {
    // The locals are captured by reference; they stay valid because run_loop does not return until
    // the loop has quit and the guard has been joined.
    std::optional<Result<std::string>> answer;
    loop_->post([&] {
      view_->evaluate_for_result(script, [&](Result<std::string> result) {
        answer = std::move(result);
        loop_->quit(0);
      });
    });
    run_loop();
    // Without a callback before the time ran out, this reports "no answer".
    return answer ? *answer : shell::Result<std::string>(shell::Error{"Test", "no answer"});
  }

  std::unique_ptr<EventLoop> loop_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<WebView> view_;
  // The default page posts "loaded", and the matching default prefix makes run_loop return once
  // the page's script has run.
  std::string page_ = "<!doctype html><body><script>window.webkit.messageHandlers.mervolt.postMessage('loaded')</script></body>";
  std::string stop_prefix_ = "loaded";
  std::vector<std::string> requests_;
  std::vector<std::string> messages_;
  bool closed_by_page_ = false;
  bool timed_out_ = false;
};

TEST_F(BackendTest, ServesTheFirstNavigationThroughTheScheme) {
  open({});
  run_loop();
  ASSERT_FALSE(requests_.empty());
  EXPECT_EQ(requests_.front(), std::string(origin) + "/");
  EXPECT_EQ(view_->current_url(), std::string(origin) + "/");
  EXPECT_EQ(messages_, std::vector<std::string>{"loaded"});
}

// Expects both scripts, in order, to have run before the page's own script in the top frame and in
// the iframe; the report is posted from the iframe's onload.
TEST_F(BackendTest, RunsDocumentScriptsInOrderBeforeThePageInEveryFrame) {
  page_ = "<!doctype html><body><script>window.seenByPage = window.order.join();</script>"
          "<iframe src='frame.html' onload=\"window.webkit.messageHandlers.mervolt.postMessage("
          "'order ' + window.seenByPage + '|' + frames[0].order.join())\"></iframe></body>";
  stop_prefix_ = "order ";
  open({"window.order = ['first'];", "window.order.push('second');"});
  run_loop();
  EXPECT_EQ(messages_, std::vector<std::string>{"order first,second|first,second"});
}

// A number, an object and null are dropped; only the two string messages arrive.
TEST_F(BackendTest, PassesOnlyTextMessages) {
  page_ = "<!doctype html><body><script>const post = m => window.webkit.messageHandlers.mervolt.postMessage(m);"
          "post(42); post({a: 1}); post(null); post('text'); post('loaded');</script></body>";
  open({});
  run_loop();
  EXPECT_EQ(messages_, (std::vector<std::string>{"text", "loaded"}));
}

// Nothing of a text is lost: not after a NUL, not after a lone surrogate
// (which becomes U+FFFD), and a pair stays one character.
TEST_F(BackendTest, PassesTextMessagesWhole) {
  page_ = "<!doctype html><body><script>const post = m => window.webkit.messageHandlers.mervolt.postMessage(m);"
          "post('a\\u0000b'); post('c\\uD800d'); post('e\\uDFFF'); post('\\uD83D\\uDE00\\u00e9');"
          "post('loaded');</script></body>";
  open({});
  run_loop();
  EXPECT_EQ(messages_, (std::vector<std::string>{std::string("a\0b", 3), "c\xEF\xBF\xBD" "d", "e\xEF\xBF\xBD",
                                                  "\xF0\x9F\x98\x80\xC3\xA9", "loaded"}));
}

TEST_F(BackendTest, AnUnansweredRequestFailsInThePage) {
  page_ = "<!doctype html><body><script>fetch('/missing').then(() => 'answered', e => 'failed')"
          ".then(r => window.webkit.messageHandlers.mervolt.postMessage('fetch ' + r));</script></body>";
  stop_prefix_ = "fetch ";
  open({});
  run_loop();
  EXPECT_EQ(messages_, std::vector<std::string>{"fetch failed"});
}

// The first run_loop waits for "loaded", so every evaluation runs in the loaded page; undefined
// comes back as "null".
TEST_F(BackendTest, ScriptResultsComeBackAsJson) {
  open({});
  run_loop();
  struct Case {
    const char* script;
    const char* json;
  };
  for (const Case& c : {Case{"1 + 2", "3"}, Case{"'a' + 'b'", "\"ab\""}, Case{"({x: [1, true, null]})", "{\"x\":[1,true,null]}"},
                        Case{"undefined", "null"}}) {
    const auto result = evaluate(c.script);
    ASSERT_TRUE(result.ok()) << c.script << ": " << result.error().debug_text();
    EXPECT_EQ(result.value(), c.json) << c.script;
  }
}

TEST_F(BackendTest, AThrowingScriptReportsAnError) {
  open({});
  run_loop();
  const auto result = evaluate("throw new Error('boom')");
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().details.find("boom"), std::string::npos) << result.error().debug_text();
}

TEST_F(BackendTest, WindowCloseFromThePageReachesTheCloseHandler) {
  page_ = "<!doctype html><body><script>window.close()</script></body>";
  open({});
  run_loop();
  EXPECT_TRUE(closed_by_page_);
}

// Fetches the served page and reports its status and two response headers, which must match what
// html() set.
TEST_F(BackendTest, TheResponseHeadersReachThePage) {
  page_ = "<!doctype html><body><script>fetch('/').then(r => window.webkit.messageHandlers.mervolt.postMessage("
          "'headers ' + r.status + ' ' + r.headers.get('content-type') + ' ' + r.headers.get('access-control-allow-origin')))"
          "</script></body>";
  stop_prefix_ = "headers ";
  open({});
  run_loop();
  EXPECT_EQ(messages_, std::vector<std::string>{std::string("headers 200 text/html ") + origin});
}

TEST_F(BackendTest, RequestsCarryTheirMethodBodyAndHeaders) {
  page_ = "<!doctype html><body><script>fetch('/echo', {method: 'POST', body: 'the body', headers: "
          "{'X-Mervolt-Test': 'header value'}}).then(r => r.text()).then(t => "
          "window.webkit.messageHandlers.mervolt.postMessage('echo ' + t))</script></body>";
  stop_prefix_ = "echo ";
  open({});
  run_loop();
  EXPECT_EQ(messages_, std::vector<std::string>{"echo POST the body header value"});
}

// SetUp sets only the title, so the expected 800 by 600 is the view's size in a window with
// otherwise default options.
TEST_F(BackendTest, TheViewFillsTheWindowAtItsLogicalSize) {
  open({});
  run_loop();
  const auto size = evaluate("[window.innerWidth, window.innerHeight]");
  ASSERT_TRUE(size.ok()) << size.error().debug_text();
  EXPECT_EQ(size.value(), "[800,600]");
}

}  // namespace
}  // namespace mervolt::platform
