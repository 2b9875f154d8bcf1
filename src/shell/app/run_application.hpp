// The run step: builds the application from the builder and the context,
// opens its windows and runs the event loop.
#pragma once

#include "shell/app/builder.hpp"
#include "shell/context/app_context.hpp"
#include "shell/core/result.hpp"

namespace mervolt::shell {

// Returns only when start-up fails, with the run error. Once the loop runs the
// process ends from here with the loop's exit code; a fatal stop out of the
// loop's own event handling passes through to the caller.
Result<void> run_application(Builder builder, AppContext context);

}  // namespace mervolt::shell
