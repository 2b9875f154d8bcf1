// The shell's own share of a greet round trip, without a web view: reading
// the posted text, the checks, the handler and the reply script.
#include <benchmark/benchmark.h>

#include <string>

#include "fake_channel.hpp"
#include "main/command_handler.hpp"
#include "shell/ipc/command_message_reader.hpp"
#include "shell/ipc/dispatch.hpp"
#include "shell/ipc/reply_delivery.hpp"
#include "shell/ipc/reply_script.hpp"

namespace {

// This measures the whole shell path for a greet message, using the program's own handler and the
// default reply sender.
void ReceiveGreet(benchmark::State& state) {
  mervolt::testing::FakeChannel channel(mervolt::app::make_command_handler());
  channel.settings().reply_sender = mervolt::shell::ipc::make_default_reply_sender();
  const std::string text = mervolt::testing::message_text("greet", R"("name":"bench")");
  for (auto _ : state) {
    mervolt::shell::ipc::receive_message(channel.window(), text);
    // Clearing the records each time keeps recorded replies from piling up over the iterations.
    channel.clear_records();
  }
}
BENCHMARK(ReceiveGreet);

// The same text is parsed by itself here, which shows what reading the message costs within the
// full path above.
void ReadMessage(benchmark::State& state) {
  const std::string text = mervolt::testing::message_text("greet", R"("name":"bench")");
  for (auto _ : state) {
    benchmark::DoNotOptimize(mervolt::shell::ipc::read_command_message(text));
  }
}
BENCHMARK(ReadMessage);

void FormatLargeReply(benchmark::State& state) {
  // The argument sets the length of a text made only of single quotes: 100, 20000 or 1<<20 =
  // 1048576 characters. The processed-bytes count lets the report show throughput.
  const nlohmann::ordered_json value{{"text", std::string(static_cast<std::size_t>(state.range(0)), '\'')}};
  for (auto _ : state) {
    benchmark::DoNotOptimize(mervolt::shell::ipc::format_reply_script(1, value));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FormatLargeReply)->Arg(100)->Arg(20000)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
