// The floor under the channel: the web view's own script message, answered at
// once by evaluating a script that resolves the page's promise.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/event_loop.hpp"
#include "platform/web_view.hpp"
#include "platform/window.hpp"
#include "round_trip_loop.hpp"

namespace {

using namespace mervolt;

constexpr const char* bare_script = R"js(
window.__bare = () => new Promise((resolve) => {
  window.__bareResolve = resolve
  window.webkit.messageHandlers.mervolt.postMessage('ping')
})
)js";

}  // namespace

// With "--distinct-replies" every answer is a script text of its own, as the
// channel's reply scripts are (each names its callback id).
int main(int argc, char** argv) {
  const bool distinct_replies = argc > 1 && std::string(argv[1]) == "--distinct-replies";
  unsigned reply_number = 0;
  auto loop = platform::create_event_loop();
  if (!loop) {
    std::fprintf(stderr, "%s\n", loop.error().debug_text().c_str());
    return 1;
  }
  platform::WindowOptions window_options;
  window_options.title = "bare round trips";
  auto window = platform::create_window(*loop.value(), window_options, {});
  if (!window) {
    std::fprintf(stderr, "%s\n", window.error().debug_text().c_str());
    return 1;
  }
  std::unique_ptr<platform::WebView> view;
  platform::WebViewOptions options;
  options.scheme = "mervolt";
  options.navigate_to = "mervolt://localhost/";
  options.document_scripts = {bare_script};
  options.profile_name = "mervolt-bench-bare";
  platform::WebViewHandlers handlers;
  handlers.scheme_request = [](platform::SchemeRequest) -> std::optional<platform::SchemeResponse> {
    platform::SchemeResponse response;
    response.content_type = "text/html";
    const std::string body = "<!doctype html><html><body>bare</body></html>";
    response.body.assign(body.begin(), body.end());
    return response;
  };
  handlers.message = [&](std::string) {
    const std::string tag = distinct_replies ? std::to_string(++reply_number) : std::string();
    view->evaluate_script("window.__bareResolve('pong" + tag + "')");
  };
  auto made = platform::create_web_view(*window.value(), options, std::move(handlers));
  if (!made) {
    std::fprintf(stderr, "%s\n", made.error().debug_text().c_str());
    return 1;
  }
  view = std::move(made.value());

  auto& event_loop = *loop.value();
  std::function<void()> poll;
  bool started = false;
  poll = [&] {
    view->evaluate_for_result(
        started ? "typeof window.__roundTripMs === 'number' ? window.__roundTripMs : -1"
                : "typeof window.__bare === 'function' && document.readyState === 'complete' ? 1 : -1",
        [&](shell::Result<std::string> result) {
          const double value = result ? std::stod(result.value()) : -1;
          if (value >= 0 && !started) {
            started = true;
            view->evaluate_script(bench::round_trip_loop("window.__bare()"));
          } else if (value >= 0) {
            std::printf("%s: %d round trips in %.1f ms, %.0f per second\n",
                        distinct_replies ? "bare message, distinct replies" : "bare message", bench::timed_round_trips, value,
                        bench::timed_round_trips * 1000.0 / value);
            event_loop.quit(0);
            return;
          }
          event_loop.post([&] { poll(); });
        });
  };
  event_loop.post([&] { poll(); });
  const int status = event_loop.run();
  view.reset();
  return status;
}
