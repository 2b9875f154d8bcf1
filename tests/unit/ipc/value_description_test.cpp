/*
 * Checks the texts that describe values. format_double must give the shortest form that reads back
 * to the same double, with whole numbers keeping a trailing .0. find_argument must report a
 * wrongly typed argument by naming the kind of JSON value it found, and must report empty or
 * missing keys, which read_text_argument wraps with the argument and command names.
 */
#include "shell/ipc/value_description.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "shell/ipc/command_arguments.hpp"

namespace mervolt::shell::ipc {
namespace {

using Json = nlohmann::ordered_json;

// The cases pin the switch points: 0.00001 and 1e15 are written out, while 0.000001 and 1e16 use
// an exponent; negative exponents carry no padding and positive ones carry a plus sign.
TEST(FormatDouble, WritesTheShortestRoundTripForm) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1.5, "1.5"},         {1e2, "100.0"},        {0.00001, "0.00001"},   {1e16, "1e+16"},
      {1.5e-7, "1.5e-7"},   {-0.0, "-0.0"},        {0.0, "0.0"},           {-2.25, "-2.25"},
      {1e15, "1000000000000000.0"},                {123456789012345680.0, "1.2345678901234568e+17"},
      {0.000001, "1e-6"},   {0.1 + 0.2, "0.30000000000000004"},            {5e-324, "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},     {12.0, "12.0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_double(c.value), c.text) << c.text;
  }
}

// Each reason names the kind found and, for scalars, the value in backticks; integers keep their
// sign and the number past 64 bits prints as a double.
TEST(FindArgument, DescribesWhatItFoundInstead) {
  const struct {
    const char* json;
    const char* reason;
  } cases[] = {
      {"null", "invalid type: null, expected a borrowed string"},
      {"true", "invalid type: boolean `true`, expected a borrowed string"},
      {"42", "invalid type: integer `42`, expected a borrowed string"},
      {"-7", "invalid type: integer `-7`, expected a borrowed string"},
      {"1.5", "invalid type: floating point `1.5`, expected a borrowed string"},
      {"18446744073709551616", "invalid type: floating point `1.8446744073709552e+19`, expected a borrowed string"},
      {"[]", "invalid type: sequence, expected a borrowed string"},
      {"{}", "invalid type: map, expected a borrowed string"},
  };
  for (const auto& c : cases) {
    CommandMessage message;
    // The JSON reader's number kinds: a number beyond 64 bits is floating point.
    message.payload["name"] = std::string(c.json) == "18446744073709551616" ? Json(18446744073709551616.0) : Json::parse(c.json);
    const auto found = find_argument("greet", "name", message);
    ASSERT_FALSE(found.ok()) << c.json;
    EXPECT_EQ(found.error().details, c.reason);
  }
}

// Lookup is case-sensitive, so a payload holding Name does not satisfy name, and a payload that is
// an array rather than an object also counts as missing the key.
TEST(FindArgument, EmptyKeyAndMissingKey) {
  CommandMessage message;
  message.payload["Name"] = "x";
  EXPECT_EQ(find_argument("greet", "", message).error().details,
            "command greet has an argument with no name with a non-optional value");
  EXPECT_EQ(read_text_argument("greet", "name", message).error().details,
            "invalid args `name` for command `greet`: command greet missing required key name");
  message.payload = Json::array({"name"});
  EXPECT_EQ(find_argument("greet", "name", message).error().details, "command greet missing required key name");
}

}  // namespace
}  // namespace mervolt::shell::ipc
