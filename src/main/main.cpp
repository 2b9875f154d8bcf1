// The program's entry: the start routine runs mervolt_main on the main thread
// and turns a fatal stop into exit status 101.
#include <string_view>
#include <utility>

#include "main/mervolt_context.hpp"
#include "main/command_handler.hpp"
#include "shell/app/builder.hpp"
#include "shell/app/run_application.hpp"
#include "shell/core/fatal_stop.hpp"
#include "shell/core/start_routine.hpp"

namespace {

constexpr std::string_view run_failed_message = "error while running the application";

void mervolt_main() {
  using namespace mervolt;
  auto builder = shell::new_builder();
  builder.set_command_handler(app::make_command_handler());
  auto context = app::build_application_context();
  auto result = shell::run_application(std::move(builder), std::move(context));
  if (!result) {
    shell::raise_fatal(run_failed_message, result.error());
  }
}

}  // namespace

int main(int /*argc*/, char** /*argv*/) { return mervolt::shell::run_start_routine(&mervolt_main); }
