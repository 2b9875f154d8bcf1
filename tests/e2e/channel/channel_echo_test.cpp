// The channel end to end with a handler that answers with the command's
// payload: what the page sends arrives as sent, and large replies come back
// unchanged.
#include <gtest/gtest.h>

#include <string>

#include "channel_probe.hpp"

namespace mervolt::e2e {
namespace {

using harness::page;

TEST(EchoChannel, MapArgumentsArriveAsObjects) {
  const auto echoed =
      page().evaluate_promise("window.__MERVOLT_INVOKE__('echo', {pairs: new Map([['a', 1], ['b', [true]]])})"
                              ".then((back) => JSON.stringify(back))");
  ASSERT_TRUE(echoed.ok()) << echoed.error().debug_text();
  // Written out in the page: the harness's own way back from the web process
  // does not always keep the key order.
  EXPECT_EQ(echoed.value(), Json(R"({"pairs":{"a":1,"b":[true]}})").dump());
}

TEST(EchoChannel, LargeObjectRepliesReachTheCallbackUnchanged) {
  const auto result = page().evaluate_promise(R"((() => {
    const text = "it's a \\ path with \"quotes\" and ' and \\' ".repeat(600)
    const sent = { text, list: [text.slice(0, 50), "\u00e9\n"] }
    return window.__MERVOLT_INVOKE__('echo', sent).then((back) =>
      [JSON.stringify(sent).length, JSON.stringify(back) === JSON.stringify({ text: sent.text, list: sent.list })])
  })())");
  ASSERT_TRUE(result.ok()) << result.error().debug_text();
  const Json outcome = Json::parse(result.value());
  EXPECT_GT(outcome[0].get<int>(), 10240);
  EXPECT_EQ(outcome[1], true);
}

}  // namespace
}  // namespace mervolt::e2e

int main(int argc, char** argv) {
  return mervolt::e2e::run_tests(argc, argv, [](mervolt::shell::Builder& builder) {
    builder.set_command_handler(mervolt::shell::ipc::CommandHandler([](mervolt::shell::ipc::Command command) {
      mervolt::shell::ipc::respond(std::move(command.resolver), command.message.payload);
    }));
  });
}
