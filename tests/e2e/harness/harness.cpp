/*
 * Runs the real application on the main thread and hands test code on a second thread a Page that
 * reaches its web view. run_with_page sets up process-lifetime statics (private XDG folders, the
 * optional stderr tee, the RunningPage and the Run holding body and options), points the globals
 * at them and gives harness_entry to the start routine. harness_entry builds the application with
 * the program's command handler and routes page-load notifications into the RunningPage. Its setup
 * attaches the page and starts a detached thread that waits for the load, runs body and asks the
 * loop to quit with body's status. Every Page call that touches the view posts its work to the
 * application's loop; calls that need an answer wait on a promise with a timeout.
 */
#include "harness.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "main/mervolt_context.hpp"
#include "main/command_handler.hpp"
#include "shell/app/application.hpp"
#include "shell/app/builder.hpp"
#include "shell/app/run_application.hpp"
#include "shell/core/fatal_stop.hpp"
#include "shell/core/start_routine.hpp"
#include "stderr_tee.hpp"

namespace mervolt::harness {

namespace {

using shell::Result;

// Page over the running application. View work always runs on the loop's thread through on_main,
// while the page-load count and URL, written there and read from the test thread, are guarded by
// mutex_.
class RunningPage final : public Page {
 public:
  // Without a tee standard error is left as it is and nothing is captured.
  explicit RunningPage(StderrTee* tee) : tee_(tee) {}

  // Called from setup before the test thread starts, so the fields set here are never written
  // while tests read them; it needs at least one configured window, whose first label names the
  // view.
  void attach(shell::Application& app) {
    app_ = &app;
    label_ = app.context().config.shell.windows.front().label;
    origin_ = app.origin().web_view_form;
    listeners_object_ = app.event_names().listeners_object;
  }

  void on_page_load(const std::string& url) {
    const std::lock_guard lock(mutex_);
    ++page_loads_;
    last_load_url_ = url;
  }

  Result<std::string> evaluate(const std::string& script, std::chrono::milliseconds timeout) override {
    auto answer = std::make_shared<std::promise<Result<std::string>>>();
    auto future = answer->get_future();
    on_main([this, script, answer] {
      auto* view = app_->web_view(label_);
      if (view == nullptr) {
        answer->set_value(shell::Error{"Harness", "the window has no web view"});
        return;
      }
      view->evaluate_for_result(script, [answer](Result<std::string> result) { answer->set_value(std::move(result)); });
    });
    if (future.wait_for(timeout) != std::future_status::ready) {
      return shell::Error{"Harness", "no result within the time allowed"};
    }
    return future.get();
  }

  // Each call gets its own numbered slot, the second call using window.__mervoltHarness[2];
  // promises_ is atomic, so concurrent callers never share a slot. The wait and the read each get
  // the full timeout, so the total can reach twice that.
  Result<std::string> evaluate_promise(const std::string& expression, std::chrono::milliseconds timeout) override {
    const std::string slot = "window.__mervoltHarness[" + std::to_string(++promises_) + "]";
    run_script("window.__mervoltHarness = window.__mervoltHarness || {};"
               "(async () => { try { " + slot + " = {ok: true, value: await (" + expression + ")}; }"
               " catch (e) { " + slot + " = {ok: false, value: String(e)}; } })()");
    if (!wait_until(slot + " !== undefined", timeout)) {
      return shell::Error{"Harness", "the promise did not settle within the time allowed"};
    }
    auto record = evaluate(slot, timeout);
    if (!record) {
      return record;
    }
    const auto settled = nlohmann::ordered_json::parse(record.value());
    // JSON drops a member whose value is undefined, so a promise fulfilled with undefined stores
    // {"ok":true}; the missing value becomes null and the call returns "null".
    const auto value = settled.contains("value") ? settled["value"] : nlohmann::ordered_json();
    if (!settled.value("ok", false)) {
      // A rejection is first turned into text by String(e) in the page, so Error('x') arrives here
      // as the string "Error: x".
      return shell::Error{"PromiseRejected", value.is_string() ? value.get<std::string>() : value.dump()};
    }
    return value.dump();
  }

  void run_script(const std::string& script) override {
    on_main([this, script] {
      if (auto* view = app_->web_view(label_)) {
        view->evaluate_script(script);
      }
    });
  }

  // The !! turns any value into JSON true or false, and a failed evaluation counts as not yet
  // true. Each poll may itself take up to `timeout`, so a hung evaluation can run past the
  // deadline.
  bool wait_until(const std::string& expression, std::chrono::milliseconds timeout) override {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto result = evaluate("!!(" + expression + ")", timeout);
      if (result.ok() && result.value() == "true") {
        return true;
      }
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  bool wait_for_load(std::chrono::milliseconds timeout) override {
    // The origin prefix keeps a completed blank or foreign document from counting as loaded.
    return wait_until("document.readyState === 'complete' && location.href.startsWith('" + origin_ + "/')",
                      timeout);
  }

  std::string current_url() override {
    auto url = std::make_shared<std::promise<std::string>>();
    auto future = url->get_future();
    on_main([this, url] {
      auto* view = app_->web_view(label_);
      url->set_value(view != nullptr ? view->current_url() : std::string());
    });
    // Gives up after a fixed 10 seconds; an empty string means either no answer or no web view.
    return future.wait_for(10s) == std::future_status::ready ? future.get() : std::string();
  }

  [[nodiscard]] std::string origin() const override { return origin_; }
  [[nodiscard]] std::string listeners_object() const override { return listeners_object_; }
  std::string captured_stderr() override { return tee_ != nullptr ? tee_->text() : std::string(); }
  bool wait_for_stderr(std::string_view text, std::chrono::milliseconds timeout) override {
    return tee_ != nullptr && tee_->wait_for(text, timeout);
  }

  int page_loads() override {
    const std::lock_guard lock(mutex_);
    return page_loads_;
  }

  std::string last_page_load_url() override {
    const std::lock_guard lock(mutex_);
    return last_load_url_;
  }

  void request_close() override {
    on_main([this] { app_->request_close(label_); });
  }

  // Ends the run with `status` unless the application ended it already.
  void finish(int status) {
    // Flushes buffered standard output, such as GoogleTest's report, before the loop quits and the
    // process exits with `status`.
    std::fflush(stdout);
    on_main([this, status] { app_->loop().quit(status); });
  }

 private:
  // Needs attach to have run first, since app_ is null until then.
  void on_main(std::function<void()> work) { app_->loop().post(std::move(work)); }

  StderrTee* tee_;
  shell::Application* app_ = nullptr;
  std::string label_;
  std::string origin_;
  std::string listeners_object_;
  std::mutex mutex_;
  int page_loads_ = 0;
  std::atomic<int> promises_{0};
  std::string last_load_url_;
};

// The one run of this process, for page().
RunningPage* current_page = nullptr;

// Private profile folders, so that test runs leave the user's alone; removed
// again when the process exits normally.
class PrivateFolders {
 public:
  // Runs before the application starts because run_with_page makes it first, so the XDG variables
  // are in place when the application reads them. If mkdtemp fails, nothing is set and root_ stays
  // empty.
  PrivateFolders() {
    char folder_template[] = "/tmp/mervolt-harness-XXXXXX";
    if (mkdtemp(folder_template) == nullptr) {
      return;
    }
    root_ = folder_template;
    setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root_ + "/cache").c_str(), 1);
  }
  ~PrivateFolders() {
    if (!root_.empty()) {
      std::error_code ignored;
      // The error_code overload keeps a failed removal from throwing while the process exits.
      std::filesystem::remove_all(root_, ignored);
    }
  }
  PrivateFolders(const PrivateFolders&) = delete;
  PrivateFolders& operator=(const PrivateFolders&) = delete;

 private:
  std::string root_;
};

// What the start routine's plain entry function needs: one run per process.
struct Run {
  std::function<int(Page&)> body;
  RunOptions options;
};
Run* current_run = nullptr;

// A plain function with no arguments for the start routine, so it reaches the run and the page
// only through the two globals.
void harness_entry() {
  auto builder = shell::new_builder();
  builder.set_command_handler(app::make_command_handler());
  builder.page_load = [](const shell::ipc::WindowHandle&, const shell::ipc::PageLoad& load) {
    current_page->on_page_load(load.url);
  };
  builder.setup = [](shell::Application& app) {
    current_page->attach(app);
    // Detached, so the main thread goes on to run the loop that serves this thread's posted work.
    // A page that never loads ends the run with status 1 without running body.
    std::thread([] {
      Page& running = *current_page;
      const int status = running.wait_for_load() ? current_run->body(running) : 1;
      current_page->finish(status);
    }).detach();
    return Result<void>();
  };
  // Runs after the command handler, page_load and setup are set, so the adjustment can replace any
  // of them.
  if (current_run->options.adjust_builder) {
    current_run->options.adjust_builder(builder);
  }
  auto result = shell::run_application(std::move(builder), app::build_application_context());
  if (!result) {
    shell::raise_fatal("the harness could not run the application", result.error());
  }
}

}  // namespace

// Valid only inside run_with_page, once current_page has been set.
Page& page() { return *current_page; }

void run_with_page(std::function<int(Page&)> body, RunOptions options) {
  // Made first, so it goes last: after the application and its web view.
  static PrivateFolders folders;
  // Being static, the tee is decided by the first call's options, and it exists before the
  // application starts, so all of the application's standard error passes through it.
  static std::unique_ptr<StderrTee> tee = options.capture_stderr ? std::make_unique<StderrTee>() : nullptr;
  static RunningPage running(tee.get());
  static Run run{std::move(body), std::move(options)};
  current_page = &running;
  current_run = &run;
  // Ends the process with the start routine's status; the statics above are destroyed during this
  // exit.
  std::exit(shell::run_start_routine(&harness_entry));
}

}  // namespace mervolt::harness
