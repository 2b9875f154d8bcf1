// Greet round trips through the whole channel: invoke function, key, posting,
// message reader, dispatch, handler, reply script, callback.
#include <cstdio>
#include <string>

#include "harness.hpp"
#include "round_trip_loop.hpp"

int main() {
  mervolt::harness::run_with_page([](mervolt::harness::Page& page) {
    page.run_script(mervolt::bench::round_trip_loop("window.__MERVOLT_INVOKE__('greet', {name: 'bench'})"));
    if (!page.wait_until("typeof window.__roundTripMs === 'number'", std::chrono::seconds(120))) {
      std::fputs("round trips did not finish\n", stderr);
      return 1;
    }
    const auto elapsed = page.evaluate("window.__roundTripMs");
    const double ms = std::stod(elapsed.value());
    std::printf("shell greet: %d round trips in %.1f ms, %.0f per second\n", mervolt::bench::timed_round_trips, ms,
                mervolt::bench::timed_round_trips * 1000.0 / ms);
    return 0;
  });
}
