/*
 * Tests how a command reply becomes the script run in the page. format_reply_script passes the
 * value to window["_<id>"], guarded by a console warning when that callback is missing.
 * deliver_reply picks the success or error id and sends the script to the window. Objects and
 * arrays whose compact JSON is longer than reply_parse_threshold go through JSON.parse with an
 * escaped single-quoted string, while smaller values and strings of any length stand as literals.
 * Off Windows, a run in node checks that a large escaped reply reaches the callback unchanged.
 */
#include "shell/ipc/reply_script.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "fake_channel.hpp"
#include "shell/ipc/reply_delivery.hpp"

namespace mervolt::shell::ipc {
namespace {

using Json = nlohmann::ordered_json;

// Rebuilds the exact expected text, newlines and indentation included, so any change in the
// script's whitespace fails the comparison.
std::string expected_script(std::uint32_t id, const std::string& argument) {
  const std::string property = "window[\"_" + std::to_string(id) + "\"]";
  return "\n    if (" + property + ") {\n      " + property + "(" + argument +
         ")\n    } else {\n      console.warn(\"[mervolt] callback id " + std::to_string(id) +
         " was not found in the window; this happens when the page is reloaded while the shell is still "
         "running an asynchronous operation\")\n    }";
}

// An object whose compact JSON is `size` bytes, with quotes and backslashes.
Json object_of_size(std::size_t size) {
  const std::string head = R"({"text":")";
  const std::string tail = R"("})";
  std::string text;
  const std::string unit = R"(it's a \ path)";
  // Grows the text by whole units until the object would reach the size; two is taken off because
  // the string's dump already holds the two quotes that head and tail also count.
  while (Json(text).dump().size() + head.size() + tail.size() - 2 < size) {
    text += unit;
  }
  Json object{{"text", text}};
  // Escaped units overshoot, so characters are dropped; dropping a backslash lowers the dump by
  // two and can fall below size, so x's are then added until the dump is exactly size.
  while (object.dump().size() > size) {
    text.pop_back();
    object = Json{{"text", text}};
  }
  while (object.dump().size() < size) {
    text.push_back('x');
    object = Json{{"text", text}};
  }
  return object;
}

TEST(ReplyScript, SmallValuesStandAsLiterals) {
  const struct {
    Json value;
    std::string argument;
  } cases[] = {{Json("Hello, \"x\"\n"), R"("Hello, \"x\"\n")"},
               {Json(false), "false"},
               {Json(nullptr), "null"},
               {Json{{"a", 1}}, R"({"a":1})"}};
  for (const auto& c : cases) {
    const auto script = format_reply_script(7, c.value);
    ASSERT_TRUE(script.ok());
    EXPECT_EQ(script.value(), expected_script(7, c.argument));
  }
}

TEST(ReplyScript, LargeObjectsAndArraysGoThroughJsonParse) {
  // At the threshold the object still stands as a literal, and one byte more switches it to
  // JSON.parse, which pins the boundary.
  const Json at_threshold = object_of_size(reply_parse_threshold);
  const Json over_threshold = object_of_size(reply_parse_threshold + 1);
  ASSERT_EQ(at_threshold.dump().size(), reply_parse_threshold);
  ASSERT_EQ(over_threshold.dump().size(), reply_parse_threshold + 1);

  EXPECT_EQ(format_reply_script(1, at_threshold).value(), expected_script(1, at_threshold.dump()));

  // Inside the single-quoted JSON.parse argument only backslashes and single quotes get a
  // preceding backslash; every other character is kept.
  std::string quoted;
  for (const char c : over_threshold.dump()) {
    if (c == '\\' || c == '\'') quoted.push_back('\\');
    quoted.push_back(c);
  }
  EXPECT_EQ(format_reply_script(1, over_threshold).value(), expected_script(1, "JSON.parse('" + quoted + "')"));

  // Length alone does not bring in JSON.parse: a string far over the threshold is still written as
  // a literal.
  const Json long_text(std::string(reply_parse_threshold + 100, 'a'));
  EXPECT_EQ(format_reply_script(1, long_text).value(), expected_script(1, long_text.dump()))
      << "a long string is not an object or array";
}

TEST(ReplyScript, UnwritableValueIsAnError) {
  // A lone 0xFF byte is not valid UTF-8, so the JSON writer cannot dump it and formatting fails.
  EXPECT_FALSE(format_reply_script(1, Json(std::string("\xFF"))).ok());
}

TEST(DeliverReply, PicksTheIdByOutcomeAndReportsUnwritableValues) {
  mervolt::testing::FakeChannel channel;
  // Ids 5 and 6 are the success and error callbacks: the ok reply goes to 5 and the error reply to
  // 6, and a value that cannot be written is reported to the error id with the writer's exception
  // text.
  deliver_reply(channel.window(), CommandReply::ok(Json("a")), 5, 6);
  deliver_reply(channel.window(), CommandReply::error(Json("b")), 5, 6);
  deliver_reply(channel.window(), CommandReply::ok(Json(std::string("\xFF"))), 5, 6);
  const auto scripts = channel.scripts(3);
  ASSERT_EQ(scripts.size(), 3u);
  EXPECT_EQ(scripts[0], expected_script(5, "\"a\""));
  EXPECT_EQ(scripts[1], expected_script(6, "\"b\""));
  EXPECT_NE(scripts[2].find("window[\"_6\"](\"[json.exception.type_error.316]"), std::string::npos) << scripts[2];
}

#ifndef _WIN32
// Runs the reply script in node against a window holding one callback and
// gives what the callback received, as JSON.
std::string run_in_node(const std::string& script, std::uint32_t id) {
  // The process id in the folder name keeps concurrent test processes apart; the folder is removed
  // before returning.
  const auto folder = std::filesystem::temp_directory_path() / ("mervolt-reply-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto script_path = folder / "reply.js";
  const auto driver_path = folder / "driver.js";
  std::ofstream(script_path, std::ios::binary) << script;
  // The driver runs the script in a fresh context whose global window holds console and the one
  // callback, then prints what the callback received as JSON.
  std::ofstream(driver_path) << "const fs = require('fs'); const vm = require('vm');\n"
                                "const window = { console }; window.window = window; let got;\n"
                                "window['_" << id << "'] = (value) => { got = value };\n"
                                "vm.runInNewContext(fs.readFileSync(process.argv[2], 'utf8'), window);\n"
                                "process.stdout.write(JSON.stringify(got));\n";
  // MERVOLT_NODE is a string literal macro joined to the rest; each path is single-quoted for the
  // shell that popen starts.
  const std::string command =
      "'" MERVOLT_NODE "' '" + driver_path.string() + "' '" + script_path.string() + "'";
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    ::pclose(pipe);
  }
  std::filesystem::remove_all(folder);
  return output;
}

TEST(ReplyScriptInNode, LargeObjectWithQuotesAndBackslashesArrivesUnchanged) {
  // Three times the threshold forces the JSON.parse form; the nested array adds a quote, a
  // backslash, both together, a non-ASCII letter and a newline, which the escaping must all carry
  // through.
  Json value = object_of_size(reply_parse_threshold * 3);
  value["nested"] = Json::array({"'", "\\", "\\'", "\u00e9", "\n"});
  const auto script = format_reply_script(42, value);
  ASSERT_TRUE(script.ok());
  ASSERT_NE(script.value().find("JSON.parse('"), std::string::npos);
  EXPECT_EQ(Json::parse(run_in_node(script.value(), 42)), value);
}
#endif

}  // namespace
}  // namespace mervolt::shell::ipc
