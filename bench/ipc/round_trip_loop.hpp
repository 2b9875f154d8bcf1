// The page-side timing loop shared by both round-trip benchmarks: `call` is a
// JS expression giving a promise for one round trip.
#pragma once

#include <string>

namespace mervolt::bench {

inline constexpr int warm_up_round_trips = 200;
inline constexpr int timed_round_trips = 3000;

// A script that runs the round trips one after the other and leaves the
// elapsed milliseconds in window.__roundTripMs.
inline std::string round_trip_loop(const std::string& call) {
  return "(async () => {\n"
         "  for (let i = 0; i < " + std::to_string(warm_up_round_trips) + "; i++) await " + call + "\n"
         "  const start = performance.now()\n"
         "  for (let i = 0; i < " + std::to_string(timed_round_trips) + "; i++) await " + call + "\n"
         "  window.__roundTripMs = performance.now() - start\n"
         "})(); true";
}

}  // namespace mervolt::bench
