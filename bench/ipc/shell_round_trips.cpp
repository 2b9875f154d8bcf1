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
    // The page's own share: the callbacks and the message text of each call,
    // without posting anything.
    const auto page_share = page.evaluate(R"((() => {
      const api = window.__MERVOLT_INTERNALS__
      const start = performance.now()
      for (let i = 0; i < )" + std::to_string(mervolt::bench::timed_round_trips) + R"(; i++) {
        const ok = api.transformCallback(() => {}, true)
        const error = api.transformCallback(() => {}, true)
        JSON.stringify({ name: 'bench', cmd: 'greet', callback: ok, error, __mervoltInvokeKey: 'k' }, (k, v) => v)
        window['_' + ok]()
        window['_' + error]()
      }
      return performance.now() - start
    })())");
    if (page_share) {
      std::printf("page-side share of those calls: %.1f ms\n", std::stod(page_share.value()));
    }
    return 0;
  });
}
