// The page-side timing loop shared by both round-trip benchmarks: `call` is a
// JS expression giving a promise for one round trip.
#pragma once

#include <string>

namespace mervolt::bench {

inline constexpr int warm_up_round_trips = 200;
inline constexpr int timed_round_trips = 3000;

// After its load the engine goes on painting the first frames for a while
// (with a software renderer it compiles its shaders then): the loop waits
// for two frames and a pause, so that the timed calls do not share the
// machine with that.
inline constexpr int settle_ms = 1500;

// A script that runs the round trips one after the other and leaves the
// elapsed milliseconds in window.__roundTripMs.
inline std::string round_trip_loop(const std::string& call) {
  return "(async () => {\n"
         "  for (let frame = 0; frame < 2; frame++) await new Promise((resolve) => requestAnimationFrame(resolve))\n"
         "  await new Promise((resolve) => setTimeout(resolve, " + std::to_string(settle_ms) + "))\n"
         "  for (let i = 0; i < " + std::to_string(warm_up_round_trips) + "; i++) await " + call + "\n"
         "  const start = performance.now()\n"
         "  for (let i = 0; i < " + std::to_string(timed_round_trips) + "; i++) await " + call + "\n"
         "  window.__roundTripMs = performance.now() - start\n"
         "})(); true";
}

}  // namespace mervolt::bench
