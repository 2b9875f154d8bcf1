// The builder's defaults and its handler slot.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shell/app/builder.hpp"
#include "shell/core/fatal_stop.hpp"
#include "shell/ipc/ipc_key.hpp"

namespace mervolt::shell {
namespace {

// Checks new_builder's defaults and its freshly drawn 20-character key. It also checks that a
// failing random source turns into a fatal stop naming the key generation, and that
// set_command_handler releases whatever the replaced handler captured.
TEST(NewBuilder, DrawsAFreshKeyAndHasWorkingDefaults) {
  const Builder first = new_builder();
  const Builder second = new_builder();
  EXPECT_EQ(first.ipc_key.size(), 20U);
  EXPECT_NE(first.ipc_key, second.ipc_key);
  EXPECT_FALSE(first.posting_script.empty());
  ASSERT_TRUE(first.reply_sender);
  ASSERT_TRUE(first.setup);
  ASSERT_TRUE(first.page_load);
  EXPECT_TRUE(first.windows.empty());
  EXPECT_TRUE(first.plugins.empty());
  EXPECT_TRUE(first.uri_protocols.empty());
  EXPECT_TRUE(first.listeners.empty());
}

TEST(NewBuilder, AFailingRandomSourceIsAFatalStop) {
  // The source is swapped globally for one returning 5. An empty function then restores it so
  // later tests draw real keys.
  set_random_source_for_testing([](std::span<std::uint8_t>) { return std::int32_t{5}; });
  try {
    (void)new_builder();
    ADD_FAILURE() << "no fatal stop";
  } catch (const FatalStop& stop) {
    EXPECT_TRUE(stop.message().starts_with("failed to generate invoke key: ")) << stop.message();
    // where() holds the source location that raised the stop, which must lie under src/shell/app/.
    EXPECT_NE(std::string(stop.where().file_name()).find("src/shell/app/"), std::string::npos);
  }
  set_random_source_for_testing({});
}

TEST(SetCommandHandler, ReleasesTheOldHandlerAndStoresTheNewOne) {
  Builder builder = new_builder();
  auto old_state = std::make_shared<int>(0);
  builder.set_command_handler(ipc::CommandHandler([old_state](ipc::Command) {}));
  const std::weak_ptr<int> old_watch = old_state;
  // After this reset, the first handler owns old_state alone. Its expiry once the handler is
  // replaced shows the builder let go of the old handler.
  old_state.reset();
  ASSERT_FALSE(old_watch.expired());

  int calls = 0;
  builder.set_command_handler(ipc::CommandHandler([&calls](ipc::Command) { ++calls; }));
  EXPECT_TRUE(old_watch.expired()) << "the old handler's state is still held";
  builder.command_handler(ipc::Command{});
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace mervolt::shell
