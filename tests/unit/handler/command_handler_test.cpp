/*
 * Drives the application's command handler through a FakeChannel and checks the single reply it
 * sends for greet. A parameterised table covers accepted names, missing or mistyped names and
 * unknown command names, each compared by success flag and exact reply text, with resolver ids 3
 * and 4 returned unchanged. Further tests cover a megabyte-long name, the release of the command's
 * state when the reply path throws FatalStop, and a full round trip from raw message text.
 */
#include "main/command_handler.hpp"

#include <gtest/gtest.h>

#include <string>

#include "fake_channel.hpp"
#include "shell/core/fatal_stop.hpp"
#include "shell/ipc/dispatch.hpp"

namespace mervolt::app {
namespace {

using Json = nlohmann::ordered_json;
using mervolt::testing::FakeChannel;

// One row of the table: label names the generated test, command is the name looked up, and text is
// the expected reply value, whether a greeting or an error.
struct HandlerCase {
  const char* label;
  std::string command;
  std::string arguments;  // the payload, as JSON
  bool success;
  std::string text;
};

class GreetHandler : public ::testing::TestWithParam<HandlerCase> {};

TEST_P(GreetHandler, RepliesOnceWithTheResolversIds) {
  // The stored handler is called directly with a Command that is already built, so no message text
  // is read here.
  FakeChannel channel(make_command_handler());
  // The first part is the message (window, state store, command name, JSON payload); the second is
  // the resolver, whose success id 3 and error id 4 the reply must carry back.
  shell::ipc::Command command{
      {channel.window(), std::make_shared<shell::ipc::StateStore>(), GetParam().command, Json::parse(GetParam().arguments)},
      {channel.window(), 3, 4}};
  channel.settings().handler(std::move(command));
  const auto replies = channel.replies();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].reply.success, GetParam().success);
  EXPECT_EQ(replies[0].reply.value, Json(GetParam().text));
  EXPECT_EQ(replies[0].success_id, 3u);
  EXPECT_EQ(replies[0].error_id, 4u);
}

// Prefix that every argument error shares; wrong_type adds the kind of fault for a name that is
// present but not a string.
const std::string invalid = "invalid args `name` for command `greet`: ";
const std::string wrong_type = invalid + "invalid type: ";

// Command names must match exactly: "Greet" and "greet " are not found, and the error repeats the
// name as given, so the trailing blank shows as a double space. Keys other than name are ignored,
// and "Name" counts as missing. In the awkward case the reply holds the decoded text: the JSON
// escapes become a quote, a backslash and a line feed, and é is its two UTF-8 bytes.
INSTANTIATE_TEST_SUITE_P(
    Commands, GreetHandler,
    ::testing::Values(
        HandlerCase{"world", "greet", R"({"name":"World"})", true, "Hello, World! You've been greeted from C++!"},
        HandlerCase{"empty_name", "greet", R"({"name":""})", true, "Hello, ! You've been greeted from C++!"},
        HandlerCase{"awkward_characters", "greet", R"({"name":"\"q\" \\ \n é"})", true,
                    "Hello, \"q\" \\ \n \xC3\xA9! You've been greeted from C++!"},
        HandlerCase{"further_arguments_ignored", "greet", R"({"other":1,"name":"x","more":null})", true,
                    "Hello, x! You've been greeted from C++!"},
        HandlerCase{"name_absent", "greet", R"({})", false, invalid + "command greet missing required key name"},
        HandlerCase{"name_in_other_case", "greet", R"({"Name":"x"})", false,
                    invalid + "command greet missing required key name"},
        HandlerCase{"name_null", "greet", R"({"name":null})", false, wrong_type + "null, expected a borrowed string"},
        HandlerCase{"name_integer", "greet", R"({"name":42})", false,
                    wrong_type + "integer `42`, expected a borrowed string"},
        HandlerCase{"name_boolean", "greet", R"({"name":true})", false,
                    wrong_type + "boolean `true`, expected a borrowed string"},
        HandlerCase{"name_fraction", "greet", R"({"name":1.5})", false,
                    wrong_type + "floating point `1.5`, expected a borrowed string"},
        HandlerCase{"name_sequence", "greet", R"({"name":[]})", false, wrong_type + "sequence, expected a borrowed string"},
        HandlerCase{"name_map", "greet", R"({"name":{}})", false, wrong_type + "map, expected a borrowed string"},
        HandlerCase{"other_case", "Greet", R"({"name":"x"})", false, "command Greet not found"},
        HandlerCase{"trailing_blank", "greet ", R"({"name":"x"})", false, "command greet  not found"},
        HandlerCase{"empty_command", "", R"({})", false, "command  not found"}),
    [](const auto& test_case) { return std::string(test_case.param.label); });

TEST(GreetHandler, LongNameHasNoLimit) {
  FakeChannel channel(make_command_handler());
  // 1 << 20 gives a name of 1048576 characters, which must come back whole in the greeting.
  const std::string name(1 << 20, 'n');
  // An empty state pointer is given here, and the handler still replies.
  channel.settings().handler({{channel.window(), {}, "greet", Json{{"name", name}}}, {channel.window(), 1, 2}});
  const auto replies = channel.replies();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].reply.value, Json("Hello, " + name + "! You've been greeted from C++!"));
}

// Both the found and the not-found paths must drop the command, and with it the last reference to
// its state, even when the reply step throws.
TEST(GreetHandler, ReleasesTheCommandWhenAFatalStopLeavesTheReplyPath) {
  FakeChannel channel(make_command_handler());
  // Replacing the reply sender makes every reply attempt throw FatalStop instead of delivering
  // anything.
  channel.settings().reply_sender = std::make_shared<const shell::ipc::ReplyFunction>(
      [](const shell::ipc::WindowHandle&, shell::ipc::CommandReply, std::uint32_t, std::uint32_t) {
        throw shell::FatalStop("stop in the reply path", shell::SourceLocation::current());
      });
  for (const char* name : {"greet", "unknown"}) {
    auto state = std::make_shared<shell::ipc::StateStore>();
    // The weak pointer watches the state without owning it, so expired() after the throw shows
    // that nothing kept a copy of the command.
    const std::weak_ptr<shell::ipc::StateStore> watched = state;
    shell::ipc::Command command{{channel.window(), std::move(state), name, Json{{"name", "x"}}},
                                {channel.window(), 1, 2}};
    EXPECT_THROW(channel.settings().handler(std::move(command)), shell::FatalStop);
    EXPECT_TRUE(watched.expired()) << name;
  }
}

TEST(GreetHandler, RoundTripThroughTheChannel) {
  FakeChannel channel(make_command_handler());
  // receive_message reads the raw text, checks it and routes greet to the handler; 11 is the
  // success id in the text that message_text builds.
  shell::ipc::receive_message(channel.window(), mervolt::testing::message_text("greet", R"("name":"World")"));
  const auto replies = channel.replies();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].reply.value, Json("Hello, World! You've been greeted from C++!"));
  EXPECT_EQ(replies[0].success_id, 11u);
}

}  // namespace
}  // namespace mervolt::app
