// Arbitrary posted texts through the whole channel with a recording window:
// whatever arrives, at most one reply per message, every reply writable as a
// reply script, and no crash. The input's first byte picks a command or one
// of the five built-in modules, and an origin, so that routing beyond the key
// check and every module's reading and running are reached.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fake_channel.hpp"
#include "shell/open/shell_open.hpp"
#include "shell/ipc/dispatch.hpp"
#include "shell/ipc/reply_script.hpp"

namespace {

using mervolt::testing::FakeChannel;

constexpr std::string_view targets[] = {"greet", "__initialized", "plugin:a|b", "App",
                                        "Window", "Shell",         "Event",      "Notification"};

// The body is the message's further members, or a module's own request.
std::string wrap(std::uint8_t selector, std::string_view body) {
  const std::string target(targets[selector % std::size(targets)]);
  if (selector % std::size(targets) < 3) {
    return mervolt::testing::message_text(target, std::string(body));
  }
  return mervolt::testing::message_text("mervolt", R"("__mervoltModule":")" + target + R"(","message":)" +
                                                       std::string(body));
}

mervolt::shell::ShellScope link_scope() {
  mervolt::shell::ShellScope scope;
  scope.open_pattern = mervolt::shell::compile_pattern(R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)").value();
  return scope;
}

// A local and a remote channel. The Shell module gets the real scope check;
// what it lets through is not opened. The Event module's emit writes its
// payload out as an event does. The scope comes first, so it outlives the
// channels' worker tasks, which end with the channels.
struct Channels {
  Channels() {
    wire(local);
    wire(far);
  }

  void wire(FakeChannel& channel) {
    channel.settings().shell_open = [this](const std::string& target,
                                           const std::optional<std::string>&) -> mervolt::shell::Result<void> {
      if (!scope.open_pattern->matches(target)) {
        return mervolt::shell::shell_open(scope, target, std::nullopt);
      }
      return {};
    };
    channel.settings().emit_event = [](const std::string&, const nlohmann::ordered_json& payload,
                                       const std::optional<std::string>&) { static_cast<void>(payload.dump()); };
  }

  const mervolt::shell::ShellScope scope = link_scope();
  FakeChannel local;
  FakeChannel far{{}, "https://example.org/"};
};

FakeChannel& channel_for(bool remote) {
  static Channels channels;
  return remote ? channels.far : channels.local;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  static std::size_t messages = 0;
  auto& channel = channel_for((data[0] & 0x80) != 0);
  const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  mervolt::shell::ipc::receive_message(channel.window(), body);
  mervolt::shell::ipc::receive_message(channel.window(), wrap(data[0], body));
  messages += 2;
  // Module answers arrive later from workers, so the bound is checked over
  // everything sent so far: never more replies than messages.
  if (channel_for(false).reply_total() + channel_for(true).reply_total() > messages) {
    std::abort();
  }
  for (const auto& recorded : channel.replies()) {
    if (!mervolt::shell::ipc::format_reply_script(recorded.error_id, recorded.reply.value)) {
      std::abort();
    }
  }
  channel.clear_records();
  return 0;
}
