// The Window module: "manage" hands its action to the window on the main
// thread and answers with what the window made of it.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fake_channel.hpp"
#include "shell/ipc/dispatch.hpp"

namespace mervolt::shell::ipc {
namespace {

using mervolt::testing::FakeChannel;
using mervolt::testing::module_message;

// Nests cmd_members in data.cmd of a manage command; for example, R"("type":"close")" becomes
// {"cmd":"manage","data":{"cmd":{"type":"close"}}} inside the Window module message.
std::string manage(const std::string& cmd_members) {
  return module_message("Window", R"({"cmd":"manage","data":{"cmd":{)" + cmd_members + "}}}");
}

// The Error the test window gives to refuse an action; its text is what the page must receive as
// the reply value.
Error refusal(const char* text) { return Error{"WindowAction", text}; }

// One case: the message sent, what the window action returns, the actions the window must have
// been asked for, and the expected reply's success flag and value.
struct ActionCase {
  const char* label;
  std::string text;
  Result<void> outcome;  // what the window's action gives
  std::vector<WindowAction> asked;
  bool success;
  nlohmann::ordered_json value;
};

class ManageCommands : public ::testing::TestWithParam<ActionCase> {};

// replies(1) waits for the module's reply; an empty asked list in the bad-input cases shows that a
// command rejected while reading never reaches the window.
TEST_P(ManageCommands, AnswerWithTheOutcomeOfTheWindowsAction) {
  FakeChannel channel;
  channel.set_action_outcome(GetParam().outcome);
  receive_message(channel.window(), GetParam().text);
  const auto replies = channel.replies(1);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].reply.success, GetParam().success);
  EXPECT_EQ(replies[0].reply.value, GetParam().value);
  EXPECT_EQ(channel.actions(), GetParam().asked);
}

// Each case is named by its label, so a failure names the case; an outcome of {} means the window
// did the action.
INSTANTIATE_TEST_SUITE_P(
    Actions, ManageCommands,
    ::testing::Values(
        ActionCase{"drag_started", manage(R"("type":"startDragging")"), {}, {WindowAction::start_dragging}, true,
                   nullptr},
        ActionCase{"maximise_toggled", manage(R"("type":"__toggleMaximize")"), {}, {WindowAction::toggle_maximize},
                   true, nullptr},
        // The page reads the error's own text, not its debug form.
        ActionCase{"drag_without_a_held_press", manage(R"("type":"startDragging")"),
                   refusal("no press of the first mouse button is held"), {WindowAction::start_dragging}, false,
                   "no press of the first mouse button is held"},
        ActionCase{"fixed_size_window", manage(R"("type":"__toggleMaximize")"),
                   refusal("the window cannot be maximised"), {WindowAction::toggle_maximize}, false,
                   "the window cannot be maximised"},
        ActionCase{"unknown_action", manage(R"("type":"close")"), {}, {}, false,
                   "The window module does not know the command `close`; the shell's documentation on window APIs "
                   "lists the ones it has."},
        ActionCase{"action_not_text", manage(R"("type":5)"), {}, {}, false,
                   "invalid type: integer `5`, expected a string"},
        ActionCase{"no_data", module_message("Window", R"({"cmd":"manage"})"), {}, {}, false,
                   "missing field `data`"}),
    [](const auto& test_case) { return std::string(test_case.param.label); });

// A detached window is asked nothing, yet the command still gets one error reply rather than none.
TEST(ManageCommands, ADetachedWindowIsAskedNothingAndAnswersThatItIsGone) {
  FakeChannel channel;
  channel.window()->detach();
  receive_message(channel.window(), manage(R"("type":"__toggleMaximize")"));
  const auto replies = channel.replies(1);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_FALSE(replies[0].reply.success);
  EXPECT_EQ(replies[0].reply.value, "the window is gone");
  EXPECT_TRUE(channel.actions().empty());
}

// A window with a real main thread: work posted to it waits until the test
// runs it, so what happens on which thread can be seen.
class MainThreadWindow {
 public:
  // Same settings as FakeChannel, but the thread that builds this object counts as the main
  // thread, and post_to_main only queues work, so nothing runs there until run_posted_work.
  explicit MainThreadWindow(std::function<Result<void>(WindowAction)> action) {
    auto settings = std::make_shared<ChannelSettings>();
    settings->ipc_key = mervolt::testing::test_key;
    settings->origin = {"mervolt", "localhost", "mervolt://localhost"};
    settings->modules = std::make_shared<ModuleRuntime>();
    // Each reply records whether it was made on the main thread, which is how the test sees where
    // the answer came from.
    settings->reply_sender = std::make_shared<const ReplyFunction>(
        [this](const WindowHandle&, CommandReply reply, std::uint32_t, std::uint32_t) {
          const std::lock_guard lock(mutex_);
          replies_.push_back({std::move(reply), std::this_thread::get_id() == main_thread_});
        });
    WindowBridge bridge;
    bridge.current_url = [] { return std::string("mervolt://localhost/"); };
    bridge.on_main_thread = [this] { return std::this_thread::get_id() == main_thread_; };
    bridge.post_to_main = [this](std::function<void()> work) {
      const std::lock_guard lock(mutex_);
      posted_.push_back(std::move(work));
      changed_.notify_all();
    };
    // on_main_ keeps the thread of the latest action; the test reads it after run_posted_work, on
    // the thread that wrote it.
    bridge.window_action = [this, action = std::move(action)](WindowAction asked) {
      on_main_ = std::this_thread::get_id() == main_thread_;
      return action(asked);
    };
    window_ = std::make_shared<ChannelWindow>("main", std::move(bridge), settings);
  }

  struct Reply {
    CommandReply reply;
    bool from_main_thread = false;
  };

  const WindowHandle& window() const { return window_; }

  // Waits up to ten seconds for the worker to post work to the main thread.
  bool wait_for_posted_work() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return !posted_.empty(); });
  }

  // The main thread's turn: runs what was posted.
  void run_posted_work() {
    // The queue is swapped out under the lock and run after releasing it, so posted work can take
    // the lock again, as the reply sender does, without blocking on itself.
    std::deque<std::function<void()>> work;
    {
      const std::lock_guard lock(mutex_);
      work.swap(posted_);
    }
    for (auto& item : work) {
      item();
    }
  }

  std::vector<Reply> replies() {
    const std::lock_guard lock(mutex_);
    return replies_;
  }
  bool action_ran_on_main_thread() const { return on_main_; }

 private:
  // Set when the object is built, so the constructing test thread is the main thread.
  const std::thread::id main_thread_ = std::this_thread::get_id();
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> posted_;
  std::vector<Reply> replies_;
  bool on_main_ = false;
  WindowHandle window_;
};

// The worker must post the action rather than run it, answer only after the main thread ran it,
// and send the reply from the main thread; the refusal text shows the reply carries the action's
// outcome.
TEST(ManageCommands, TheActionRunsOnTheMainThreadAndTheReplyFollowsIt) {
  int asked = 0;
  MainThreadWindow main(
      [&](WindowAction) -> Result<void> {
        ++asked;
        return refusal("the window manager does not maximise windows");
      });
  receive_message(main.window(), manage(R"("type":"__toggleMaximize")"));
  ASSERT_TRUE(main.wait_for_posted_work()) << "the worker posted nothing to the main thread";
  // A reply before run_posted_work would mean the worker answered without waiting for the action.
  EXPECT_TRUE(main.replies().empty()) << "answered before the action ran";
  main.run_posted_work();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(main.action_ran_on_main_thread());
  const auto replies = main.replies();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_TRUE(replies[0].from_main_thread) << "the reply was made off the main thread";
  EXPECT_FALSE(replies[0].reply.success);
  EXPECT_EQ(replies[0].reply.value, "the window manager does not maximise windows");
}

// The window may go between the worker's post and the main thread's turn.
TEST(ManageCommands, AWindowDetachedBeforeItsTurnIsAskedNothingAndStillAnswers) {
  int asked = 0;
  MainThreadWindow main([&](WindowAction) -> Result<void> {
    ++asked;
    return {};
  });
  receive_message(main.window(), manage(R"("type":"startDragging")"));
  ASSERT_TRUE(main.wait_for_posted_work());
  // Detaching after the post but before the turn checks that the posted work looks at the window
  // again when it runs.
  main.window()->detach();
  main.run_posted_work();
  // The detached window was never asked, yet the posted work still sends one error reply.
  EXPECT_EQ(asked, 0);
  const auto replies = main.replies();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_FALSE(replies[0].reply.success);
  EXPECT_EQ(replies[0].reply.value, "the window is gone");
}

}  // namespace
}  // namespace mervolt::shell::ipc
