// How the channel names a JSON value in its type errors: "null",
// "boolean `true`", "integer `42`", "floating point `1.5`", "sequence", "map",
// "string \"x\"", with doubles in the shortest text that reads back the same.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace mervolt::shell::ipc {

// The shortest round-trip decimal form: 1.5, 100.0, 0.00001, 1e+16, 1.5e-7, -0.0.
[[nodiscard]] std::string format_double(double value);

[[nodiscard]] std::string describe_value(const nlohmann::ordered_json& value);

}  // namespace mervolt::shell::ipc
