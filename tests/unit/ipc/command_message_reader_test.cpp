/*
 * Tests read_command_message, which turns raw IPC text into a command name, success and error ids,
 * an optional module, a key, and the remaining keys as payload. The failure table pins the exact
 * error text, including the line and column where reading stopped. It covers missing, duplicate
 * and mistyped fields, malformed JSON, out-of-range numbers and nesting past the limit. The
 * passing tests show which keys are taken out, how order and repeated arguments are kept, how
 * escapes are decoded, and how number kinds and underflow are read.
 */
#include "shell/ipc/command_message_reader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace mervolt::shell::ipc {
namespace {

// One failing message: text is read as a whole, and message is the exact details string expected
// back.
struct ReaderFailure {
  const char* label;
  std::string text;
  std::string message;
};

class ReaderFailures : public ::testing::TestWithParam<ReaderFailure> {};

// Only the details string is compared, so it must match byte for byte, position included.
TEST_P(ReaderFailures, NamesTheFaultAndWhereReadingStopped) {
  const auto result = read_command_message(GetParam().text);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().details, GetParam().message);
}

// Builds depth opening brackets followed by as many closing ones; depth 3 gives "[[[]]]".
std::string nested_arrays(int depth) { return std::string(static_cast<std::size_t>(depth), '[') +
                                              std::string(static_cast<std::size_t>(depth), ']'); }

INSTANTIATE_TEST_SUITE_P(
    Messages, ReaderFailures,
    ::testing::Values(
        ReaderFailure{"empty_object", "{}", "missing field `cmd` at line 1 column 2"},
        ReaderFailure{"missing_callback", R"({"cmd":"a","error":2})", "missing field `callback` at line 1 column 21"},
        ReaderFailure{"missing_error", R"({"cmd":"a","callback":1})", "missing field `error` at line 1 column 24"},
        ReaderFailure{"cmd_reported_first", R"({"callback":1,"error":2})", "missing field `cmd` at line 1 column 24"},
        ReaderFailure{"trailing_letter", R"({"cmd":"a","callback":1,"error":2}x)",
                      "trailing characters at line 1 column 35"},
        // A NUL is a character like any other: the text does not end there.
        ReaderFailure{"trailing_nul", std::string(R"({"cmd":"a","callback":1,"error":2})") + '\0' + "x",
                      "trailing characters at line 1 column 35"},
        ReaderFailure{"overflowing_number", R"({"n":1e400})", "number out of range at line 1 column 10"},
        ReaderFailure{"overflowing_by_digits", R"({"n":-)" + std::string(400, '9') + "}",
                      "number out of range at line 1 column 406"},
        ReaderFailure{"callback_two_to_the_32", R"({"cmd":"a","callback":4294967296,"error":2})",
                      "invalid value: integer `4294967296`, expected a 32-bit unsigned integer at line 1 column 32"},
        ReaderFailure{"callback_negative", R"({"cmd":"a","callback":-1,"error":2})",
                      "invalid value: integer `-1`, expected a 32-bit unsigned integer at line 1 column 24"},
        ReaderFailure{"callback_fraction", R"({"cmd":"a","callback":1.5,"error":2})",
                      "invalid type: floating point `1.5`, expected a 32-bit unsigned integer at line 1 column 25"},
        ReaderFailure{"error_as_text", R"({"cmd":"a","callback":1,"error":"2"})",
                      "invalid type: string \"2\", expected a 32-bit unsigned integer at line 1 column 35"},
        ReaderFailure{"duplicate_cmd", R"({"cmd":"a","cmd":"b","callback":1,"error":2})",
                      "duplicate field `cmd` at line 1 column 20"},
        ReaderFailure{"duplicate_key_field", R"({"__mervoltInvokeKey":null,"__mervoltInvokeKey":"k"})",
                      "duplicate field `__mervoltInvokeKey` at line 1 column 51"},
        ReaderFailure{"cmd_not_text", R"({"cmd":5})", "invalid type: integer `5`, expected a string at line 1 column 8"},
        ReaderFailure{"module_not_text", R"({"__mervoltModule":true})",
                      "invalid type: boolean `true`, expected a string or null at line 1 column 23"},
        ReaderFailure{"array_instead_of_object", "[]", "invalid type: sequence, expected a command message at line 1 column 2"},
        ReaderFailure{"nothing", "", "EOF while parsing a value at line 1 column 0"},
        ReaderFailure{"only_blanks", " \n ", "EOF while parsing a value at line 2 column 1"},
        ReaderFailure{"second_line", "{\n\"cmd\": 1", "invalid type: integer `1`, expected a string at line 2 column 8"},
        ReaderFailure{"cut_short", R"({"cmd":"a)", "EOF while parsing a string at line 1 column 9"},
        ReaderFailure{"bad_escape", R"({"cmd":"\q"})", "invalid escape at line 1 column 10"},
        ReaderFailure{"lone_surrogate", R"({"cmd":"\ud800"})", "lone leading surrogate in hex escape at line 1 column 14"},
        ReaderFailure{"raw_line_feed_in_text", "{\"cmd\":\"a\nb\"}",
                      "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
        ReaderFailure{"leading_zero", R"({"x":01})", "invalid number at line 1 column 7"},
        ReaderFailure{"trailing_comma", R"({"cmd":"a",})", "trailing comma at line 1 column 12"},
        ReaderFailure{"list_trailing_comma", R"({"x":[1,]})", "trailing comma at line 1 column 9"},
        ReaderFailure{"list_without_comma", R"({"x":[1 2]})", "expected `,` or `]` at line 1 column 9"},
        ReaderFailure{"list_cut_short", R"({"x":[1)", "EOF while parsing a list at line 1 column 7"},
        ReaderFailure{"object_without_comma", R"({"x":1 "y":2})", "expected `,` or `}` at line 1 column 8"},
        ReaderFailure{"object_cut_short", R"({"x":{"y":1)", "EOF while parsing an object at line 1 column 11"},
        ReaderFailure{"invalid_utf8", "{\"cmd\":\"\xC3\x28\"}", "invalid unicode code point at line 1 column 9"},
        ReaderFailure{"too_deep", R"({"x":)" + nested_arrays(128) + "}", "recursion limit exceeded at line 1 column 133"}),
    [](const auto& test_case) { return std::string(test_case.param.label); });

// Only cmd, callback, error, __mervoltModule and __mervoltInvokeKey are taken out; "Cmd" differs
// in case, so it stays an argument. The callback 4294967295 and the error 0 are the largest and
// smallest 32-bit values, and both are accepted. Blanks around the object are allowed. A repeated
// argument key such as z is accepted, unlike a repeated cmd in the table above.
TEST(CommandMessageReader, TakesOutTheNamedKeysAndKeepsArgumentsInOrder) {
  const auto result = read_command_message(
      R"( {"z":1,"cmd":"greet","Cmd":"x","callback":4294967295,"error":0,"a":[true],"__mervoltModule":null,)"
      R"("__mervoltInvokeKey":"k","z":2} )");
  ASSERT_TRUE(result.ok()) << result.error().details;
  const auto& message = result.value();
  EXPECT_EQ(message.command, "greet");
  EXPECT_EQ(message.success_id, 4294967295u);
  EXPECT_EQ(message.error_id, 0u);
  // A null __mervoltModule reads as no module.
  EXPECT_FALSE(message.module.has_value());
  EXPECT_EQ(message.key, "k");
  // A key given twice keeps the later value at its first place.
  EXPECT_EQ(message.payload.dump(), R"({"z":2,"Cmd":"x","a":[true]})");
}

TEST(CommandMessageReader, AllowsNestingUpToTheLimit) {
  // The object plus 127 arrays makes 128 levels, the most accepted; one more array gives the
  // recursion error in the table above.
  const auto result = read_command_message(R"({"cmd":"a","callback":1,"error":2,"x":)" + nested_arrays(127) + "}");
  ASSERT_TRUE(result.ok()) << result.error().details;
}

TEST(CommandMessageReader, DecodesEscapesAndKeepsNumberKinds) {
  const auto result = read_command_message(
      R"({"cmd":"a\u00e9\ud83d\ude00\n","callback":1,"error":2,"n":-0,"big":18446744073709551616,"neg":-9223372036854775808})");
  ASSERT_TRUE(result.ok()) << result.error().details;
  EXPECT_EQ(result.value().command, "a\xC3\xA9\xF0\x9F\x98\x80\n");
  const auto& payload = result.value().payload;
  EXPECT_TRUE(payload["n"].is_number_float());
  EXPECT_TRUE(std::signbit(payload["n"].get<double>()));
  EXPECT_TRUE(payload["big"].is_number_float());
  EXPECT_TRUE(payload["neg"].is_number_integer());
}

// A number too small for a double reads as the nearest one, a zero of its
// sign; only overflow refuses the message.
TEST(CommandMessageReader, ReadsUnderflowingNumbersAsZero) {
  // text is spliced in as the value of n; value is the double it must read as.
  struct Case {
    const char* text;
    double value;
  };
  // 2.4703282292062327e-324 is just below half of the smallest subnormal double, so it rounds to
  // zero, while 4.9e-324 reads as that smallest subnormal itself. An exponent too large for any
  // integer also yields zero rather than an error.
  for (const Case& c : {Case{"1e-400", 0.0}, Case{"-1e-400", -0.0}, Case{"0.0000000001e-320", 0.0},
                        Case{"2.4703282292062327e-324", 0.0}, Case{"1e-99999999999999999999", 0.0},
                        Case{"4.9e-324", 4.9e-324}}) {
    const auto result = read_command_message(std::string(R"({"cmd":"a","callback":1,"error":2,"n":)") + c.text + "}");
    ASSERT_TRUE(result.ok()) << c.text << ": " << result.error().details;
    const auto& n = result.value().payload["n"];
    ASSERT_TRUE(n.is_number_float()) << c.text;
    EXPECT_EQ(n.get<double>(), c.value) << c.text;
    // EXPECT_EQ treats 0.0 and -0.0 as equal, so the sign is compared on its own.
    EXPECT_EQ(std::signbit(n.get<double>()), std::signbit(c.value)) << c.text;
  }
}

}  // namespace
}  // namespace mervolt::shell::ipc
