/*
 * Assembles the default builder: a fresh per-run IPC key, the default reply sender, a setup and
 * page-load hook that do nothing, the posting script and an empty state store.
 */
#include "shell/app/builder.hpp"

#include <utility>

#include "shell/page_scripts/document_scripts.hpp"
#include "shell/core/fatal_stop.hpp"
#include "shell/ipc/ipc_key.hpp"
#include "shell/ipc/reply_delivery.hpp"

namespace mervolt::shell {

Builder new_builder() {
  auto key = draw_ipc_key();
  if (!key) {
    raise_fatal("failed to generate invoke key", key.error());
  }
  Builder builder;
  builder.reply_sender = ipc::make_default_reply_sender();
  // The default setup succeeds without touching the application.
  builder.setup = [](Application&) { return Result<void>(); };
  builder.page_load = [](const ipc::WindowHandle&, const ipc::PageLoad&) {};
  builder.posting_script = page_scripts::format_posting_script();
  builder.ipc_key = std::move(key).value();
  // Each new builder gets its own empty state store.
  builder.state = std::make_shared<ipc::StateStore>();
  return builder;
}

void Builder::set_command_handler(ipc::CommandHandler handler) {
  // The old handler goes first, so that nothing of it outlives the swap.
  command_handler = ipc::CommandHandler();
  command_handler = std::move(handler);
}

}  // namespace mervolt::shell
