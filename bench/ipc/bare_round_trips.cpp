// The floor under the channel: the web view's own script message, answered at
// once by evaluating a script that resolves the page's promise.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/event_loop.hpp"
#include "platform/web_view.hpp"
#include "platform/window.hpp"
#include "round_trip_loop.hpp"
#include "shell/ipc/channel_names.hpp"
#include "shell/ipc/command_message_reader.hpp"
#include "shell/ipc/reply_script.hpp"
#include "shell/page_scripts/document_scripts.hpp"

namespace {

using namespace mervolt;

// __bare keeps only the latest resolve function, so calls must wait for each other; the shared
// timing loop awaits each call before making the next.
constexpr const char* bare_script = R"js(
window.__bare = () => new Promise((resolve) => {
  window.__bareResolve = resolve
  window.webkit.messageHandlers.mervolt.postMessage('ping')
})
)js";

}  // namespace

// With "--distinct-replies" every answer is a script text of its own, as the
// channel's reply scripts are (each names its callback id). With
// "--page-scripts" the page has the document-creation scripts and the calls go
// through its invoke function, answered with reply scripts, but without the
// application around the web view.
int main(int argc, char** argv) {
  // Only the first argument is read; any other value, or none, gives the plain bare mode.
  const std::string mode = argc > 1 ? argv[1] : "";
  const bool distinct_replies = mode == "--distinct-replies";
  const bool page_scripts = mode == "--page-scripts";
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
  // In page-scripts mode this whole list is replaced, so __bare does not exist there.
  options.document_scripts = {bare_script};
  if (page_scripts) {
    shell::page_scripts::DocumentScriptSettings settings;
    settings.ipc_key = "bench-key";
    settings.posting_script = shell::page_scripts::format_posting_script();
    settings.window_labels = {"main"};
    settings.current_label = "main";
    settings.os_name = "linux";
    settings.post_target = "window.webkit.messageHandlers.mervolt";
    settings.events = {"emit-bench", "listeners-bench"};
    options.document_scripts = shell::page_scripts::document_creation_scripts(settings);
  }
  options.profile_name = "mervolt-bench-bare";
  platform::WebViewHandlers handlers;
  // Every request, whatever its path, gets the same small HTML page.
  handlers.scheme_request = [](platform::SchemeRequest) -> std::optional<platform::SchemeResponse> {
    platform::SchemeResponse response;
    response.content_type = "text/html";
    const std::string body = "<!doctype html><html><body>bare</body></html>";
    response.body.assign(body.begin(), body.end());
    return response;
  };
  // In page-scripts mode only a greet message gets an answer, a reply script for its success id;
  // any other text goes unanswered. In bare mode any text resolves the stored promise.
  handlers.message = [&](std::string text) {
    if (page_scripts) {
      auto message = shell::ipc::read_command_message(text);
      if (message && message.value().command == "greet") {
        view->evaluate_script(shell::ipc::format_reply_script(message.value().success_id, "pong").value());
      }
      return;
    }
    // The counter makes each reply a different script text; the third reply, for example,
    // evaluates window.__bareResolve('pong3').
    const std::string tag = distinct_replies ? std::to_string(++reply_number) : std::string();
    view->evaluate_script("window.__bareResolve('pong" + tag + "')");
  };
  auto made = platform::create_web_view(*window.value(), options, std::move(handlers));
  if (!made) {
    std::fprintf(stderr, "%s\n", made.error().debug_text().c_str());
    return 1;
  }
  // The message handler uses `view` by reference; it is set here, before the event loop runs, so
  // no message arrives while it is empty.
  view = std::move(made.value());

  auto& event_loop = *loop.value();
  // The function is declared before it is given a value so that the lambda can post itself again
  // through this reference.
  std::function<void()> poll;
  bool started = false;
  // Before the start, the check yields 1 once an entry function exists and the document has
  // finished loading; after the start, it yields the elapsed time once the loop has stored it.
  poll = [&] {
    view->evaluate_for_result(
        started ? "typeof window.__roundTripMs === 'number' ? window.__roundTripMs : -1"
                : "(typeof window.__bare === 'function' || typeof window.__MERVOLT_INVOKE__ === 'function') && "
                  "document.readyState === 'complete' ? 1 : -1",
        [&](shell::Result<std::string> result) {
          // A failed evaluation counts as -1, that is, not ready yet.
          const double value = result ? std::stod(result.value()) : -1;
          if (value >= 0 && !started) {
            started = true;
            // The started flag makes sure the timing loop is launched only once.
            view->evaluate_script(bench::round_trip_loop(
                page_scripts ? "window.__MERVOLT_INVOKE__('greet', {name: 'bench'})" : "window.__bare()"));
          } else if (value >= 0) {
            // 3000 round trips in 1500 ms, for example, print as 3000 × 1000 / 1500 = 2000 per
            // second.
            std::printf("%s: %d round trips in %.1f ms, %.0f per second\n",
                        page_scripts       ? "page scripts, no application"
                        : distinct_replies ? "bare message, distinct replies"
                                           : "bare message", bench::timed_round_trips, value,
                        bench::timed_round_trips * 1000.0 / value);
            event_loop.quit(0);
            return;
          }
          // The next poll is posted only after this result has arrived, so at most one evaluation
          // is waiting at any time.
          event_loop.post([&] { poll(); });
        });
  };
  event_loop.post([&] { poll(); });
  const int status = event_loop.run();
  view.reset();
  return status;
}
