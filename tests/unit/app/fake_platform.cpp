/*
 * Fake platform for the application tests. One process-wide Record collects what the application
 * creates and does. The create_* functions build the fakes, store raw pointers to them in the
 * Record, and can be made to fail through its flags. The loop runs queued work under a mutex until
 * quit sets an exit code, and returns -1 if the queue empties first. Window and web view
 * destructors count releases and null their record pointer if it still names them, so tests can
 * see when each object is gone.
 */
#include "fake_platform.hpp"

#include <memory>

namespace mervolt::platform::fake {

Record& record() {
  static Record current;
  return current;
}

// Only the recorded values are dropped; objects the pointers named are not destroyed here.
void reset() { record() = Record{}; }

std::function<void()> FakeLoop::next() {
  const std::lock_guard lock(mutex_);
  if (queue_.empty()) {
    // An empty function tells run there is no more work.
    return {};
  }
  auto work = std::move(queue_.front());
  queue_.pop_front();
  return work;
}

int FakeLoop::run() {
  // The lock is released before each task runs, so a task may post more work or call quit.
  while (!exit_code_) {
    auto work = next();
    if (!work) {
      // -1 means the queue ran dry before any quit.
      return -1;
    }
    work();
  }
  return *exit_code_;
}

void FakeLoop::post(std::function<void()> work) {
  const std::lock_guard lock(mutex_);
  queue_.push_back(std::move(work));
}

void FakeLoop::quit(int exit_code) { exit_code_ = exit_code; }

void FakeWindow::destroy() {
  // Repeated calls do nothing, so the destroyed event fires at most once.
  if (destroyed) {
    return;
  }
  destroyed = true;
  if (events.destroyed) {
    events.destroyed();
  }
}

shell::Result<void> FakeWindow::start_move_drag() {
  actions.emplace_back("move drag");
  return action_outcome;
}

shell::Result<void> FakeWindow::toggle_maximized() {
  actions.emplace_back("maximise toggle");
  return action_outcome;
}

FakeWebView::~FakeWebView() {
  ++record().web_views_released;
  // The pointer is cleared only while it still names this view, so a view created later keeps its
  // entry.
  if (record().web_view == this) {
    record().web_view = nullptr;
  }
}

void FakeWebView::evaluate_for_result(const std::string& script, std::function<void(shell::Result<std::string>)>) {
  // The result callback is dropped and never called, like a page whose script never answers.
  scripts->push_back(script);
  ++record().results_awaited;
}

}  // namespace mervolt::platform::fake

namespace mervolt::platform {

namespace {

// Counts the release of a fake window.
struct CountedWindow : fake::FakeWindow {
  ~CountedWindow() override {
    ++fake::record().windows_released;
    if (fake::record().window == this) {
      fake::record().window = nullptr;
    }
  }
};

}  // namespace

shell::Result<std::unique_ptr<EventLoop>> create_event_loop() {
  if (fake::record().fail_loop) {
    return shell::Error{"EventLoop", "no display"};
  }
  auto loop = std::make_unique<fake::FakeLoop>();
  fake::record().loop = loop.get();
  return std::unique_ptr<EventLoop>(std::move(loop));
}

shell::Result<std::unique_ptr<Window>> create_window(EventLoop&, const WindowOptions& options, WindowEvents events) {
  auto window = std::make_unique<CountedWindow>();
  window->options = options;
  window->events = std::move(events);
  fake::record().window = window.get();
  return std::unique_ptr<Window>(std::move(window));
}

shell::Result<std::unique_ptr<WebView>> create_web_view(Window&, const WebViewOptions& options,
                                                        WebViewHandlers handlers) {
  if (fake::record().fail_web_view) {
    return shell::Error{"WebviewCreation", "no web engine"};
  }
  auto view = std::make_unique<fake::FakeWebView>();
  view->options = options;
  view->handlers = std::move(handlers);
  // Every view appends to the record's one script list, which tests read through record().scripts.
  view->scripts = &fake::record().scripts;
  fake::record().web_view = view.get();
  return std::unique_ptr<WebView>(std::move(view));
}

std::string custom_scheme_origin(std::string_view scheme, std::string_view host, bool) {
  return std::string(scheme) + "://" + std::string(host);
}

}  // namespace mervolt::platform
