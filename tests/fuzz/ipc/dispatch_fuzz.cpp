// Arbitrary posted texts through the whole channel with a recording window:
// whatever arrives, at most one reply per message and no crash. The input's
// first byte picks a command and an origin so that routing beyond the key
// check is reached.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fake_channel.hpp"
#include "shell/ipc/dispatch.hpp"

namespace {

std::string wrap(std::uint8_t selector, std::string_view body) {
  static constexpr const char* commands[] = {"greet", "__initialized", "plugin:a|b", "mervolt"};
  const std::string command = commands[selector % 4];
  std::string extra(body);
  if (command == "mervolt") {
    extra = R"("__mervoltModule":"Notification","message":)" + extra;
  }
  return mervolt::testing::message_text(command, extra);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  static mervolt::testing::FakeChannel local;
  static mervolt::testing::FakeChannel remote({}, "https://example.org/");
  const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  static std::size_t messages = 0;
  auto& channel = (data[0] & 0x80) ? remote : local;
  mervolt::shell::ipc::receive_message(channel.window(), body);
  mervolt::shell::ipc::receive_message(channel.window(), wrap(data[0], body));
  messages += 2;
  // Module answers arrive later from workers, so the bound is checked over
  // everything sent so far: never more replies than messages.
  if (local.reply_total() + remote.reply_total() > messages) {
    std::abort();
  }
  channel.clear_records();
  return 0;
}
