// Helpers for posting hand-made command messages from the page and watching
// what comes back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "harness.hpp"

namespace mervolt::e2e {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// The run's IPC key, caught from the builder before the run.
inline std::string& run_key() {
  static std::string key;
  return key;
}

// Installs a console.error recorder and a store for callback arguments.
inline void install_probe(harness::Page& page) {
  const auto installed = page.evaluate(R"(
    if (!window.__probe) {
      window.__probe = { called: [], consoleErrors: [] }
      const original = console.error
      console.error = (...parts) => { window.__probe.consoleErrors.push(parts.join(' ')); original(...parts) }
    }
    true)");
  ASSERT_TRUE(installed.ok()) << installed.error().debug_text();
}

// Posts `message` (a JSON object text without callback ids) with two fresh
// callbacks that record what they receive; `raw_ids` replaces the ids part.
inline void post_probe_message(harness::Page& page, const std::string& members,
                               const std::string& raw_ids = "") {
  install_probe(page);
  const std::string script = R"((() => {
    const api = window.__MERVOLT_INTERNALS__
    const ok = api.transformCallback((v) => window.__probe.called.push(['ok', v]), true)
    const err = api.transformCallback((v) => window.__probe.called.push(['error', v]), true)
    const ids = )" + (raw_ids.empty() ? std::string("'\"callback\":' + ok + ',\"error\":' + err") : Json(raw_ids).dump()) +
                             R"(
    window.ipc.postMessage('{' + ids + ',' + )" + Json(members).dump() + R"( + '}')
    return true
  })())";
  const auto posted = page.evaluate(script);
  ASSERT_TRUE(posted.ok()) << posted.error().debug_text();
}

// A greet round trip after earlier messages: replies come in order, so once
// it has settled every earlier reply would have arrived.
inline void flush_replies(harness::Page& page) {
  const auto greeting = page.evaluate_promise("window.__MERVOLT_INVOKE__('greet', {name: 'flush'})");
  ASSERT_TRUE(greeting.ok()) << greeting.error().debug_text();
}

inline Json probe_calls(harness::Page& page) {
  const auto calls = page.evaluate("window.__probe.called");
  return calls.ok() ? Json::parse(calls.value()) : Json();
}

inline std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

// Runs the GoogleTest cases once the page has loaded, catching the key.
inline int run_tests(int argc, char** argv, std::function<void(shell::Builder&)> adjust = {}) {
  ::testing::InitGoogleTest(&argc, argv);
  harness::RunOptions options;
  options.adjust_builder = [adjust = std::move(adjust)](shell::Builder& builder) {
    run_key() = builder.ipc_key;
    if (adjust) {
      adjust(builder);
    }
  };
  harness::run_with_page([](harness::Page&) { return RUN_ALL_TESTS(); }, std::move(options));
}

}  // namespace mervolt::e2e
