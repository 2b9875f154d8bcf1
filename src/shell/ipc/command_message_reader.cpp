/*
 * Parses one posted text into a `ParsedMessage` in a single pass over a `JsonCursor`. The top
 * level must be an object, whose members are streamed through `read_member`. That method routes
 * the five reserved keys into typed fields and copies every other key into the payload in order.
 * `seen_` records reserved keys to refuse duplicates. After the object closes, `check_missing`
 * demands cmd, callback and error before any trailing text is refused. Every error is built by the
 * cursor, so it carries the current line and column.
 */
#include "shell/ipc/command_message_reader.hpp"

#include <array>
#include <limits>

#include "shell/ipc/channel_names.hpp"
#include "shell/ipc/json_cursor.hpp"
#include "shell/ipc/value_description.hpp"

namespace mervolt::shell::ipc {
namespace {

using Json = nlohmann::ordered_json;

// The enumerator order matters: command through key index `seen_`, while argument never does.
enum class Field { command, callback, error, module, key, argument };

Field field_of(std::string_view name) {
  if (name == "cmd") return Field::command;
  if (name == "callback") return Field::callback;
  if (name == "error") return Field::error;
  if (name == module_key) return Field::module;
  if (name == key_field) return Field::key;
  return Field::argument;
}

class MessageReader {
 public:
  explicit MessageReader(std::string_view text) : cursor_(text, message_nesting_limit) {}

  Result<ParsedMessage> read() {
    cursor_.skip_blanks();
    if (cursor_.at_end()) {
      return cursor_.error("EOF while parsing a value");
    }
    // A non-object top-level value is still read in full, so a syntax error inside it is reported
    // ahead of the type error.
    if (cursor_.peek() != '{') {
      auto value = cursor_.read_value();
      if (!value) {
        return value.error();
      }
      return cursor_.error("invalid type: " + describe_value(value.value()) + ", expected a command message");
    }
    auto members = cursor_.read_members([this](std::string name) { return read_member(name); });
    if (!members) {
      return members.error();
    }
    // Missing fields are checked before trailing text, so "{} x" reports "missing field `cmd`".
    if (auto missing = check_missing(); !missing) {
      return missing.error();
    }
    cursor_.skip_blanks();
    if (!cursor_.at_end()) {
      // Consuming the first trailing character moves the column onto it, as other cursor errors
      // do.
      cursor_.advance();
      return cursor_.error("trailing characters");
    }
    return std::move(message_);
  }

 private:
  Result<void> read_member(const std::string& name) {
    const Field field = field_of(name);
    // The value is read before the duplicate test, so a duplicate's error position lies after its
    // second value.
    auto value = cursor_.read_value();
    if (!value) {
      return value.error();
    }
    if (field == Field::argument) {
      // A repeated argument key overwrites the earlier value in its first position.
      message_.payload[name] = std::move(value.value());
      return {};
    }
    auto& seen = seen_[static_cast<std::size_t>(field)];
    if (seen) {
      return cursor_.error("duplicate field `" + name + "`");
    }
    seen = true;
    switch (field) {
      case Field::command:
        return take_text(value.value(), message_.command);
      case Field::callback:
        return take_id(value.value(), message_.success_id);
      case Field::error:
        return take_id(value.value(), message_.error_id);
      case Field::module:
        return take_optional_text(value.value(), message_.module);
      case Field::key:
        return take_optional_text(value.value(), message_.key);
      case Field::argument:
        break;
    }
    return {};
  }

  Result<void> take_text(Json& value, std::string& out) {
    if (!value.is_string()) {
      return cursor_.error("invalid type: " + describe_value(value) + ", expected a string");
    }
    out = std::move(value.get_ref<std::string&>());
    return {};
  }

  Result<void> take_optional_text(Json& value, std::optional<std::string>& out) {
    if (value.is_null()) {
      out.reset();
      return {};
    }
    if (!value.is_string()) {
      return cursor_.error("invalid type: " + describe_value(value) + ", expected a string or null");
    }
    out = std::move(value.get_ref<std::string&>());
    return {};
  }

  Result<void> take_id(const Json& value, std::uint32_t& out) {
    constexpr auto largest = std::numeric_limits<std::uint32_t>::max();
    // 4294967295 is accepted; 4294967296 fails this test and is refused below.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= largest) {
      out = static_cast<std::uint32_t>(value.get<std::uint64_t>());
      return {};
    }
    // An integer out of the 32-bit unsigned range, such as -1 or 4294967296, is a wrong value. A
    // float, string or anything else is a wrong type.
    if (value.is_number_integer() && !value.is_number_float()) {
      return cursor_.error("invalid value: " + describe_value(value) + ", expected a 32-bit unsigned integer");
    }
    return cursor_.error("invalid type: " + describe_value(value) + ", expected a 32-bit unsigned integer");
  }

  Result<void> check_missing() {
    constexpr std::array<std::pair<Field, std::string_view>, 3> required{
        {{Field::command, "cmd"}, {Field::callback, "callback"}, {Field::error, "error"}}};
    for (const auto& [field, name] : required) {
      if (!seen_[static_cast<std::size_t>(field)]) {
        return cursor_.error("missing field `" + std::string(name) + "`");
      }
    }
    return {};
  }

  JsonCursor cursor_;
  ParsedMessage message_;
  // Five slots, one per reserved field from command to key.
  std::array<bool, 5> seen_{};
};

}  // namespace

// Each call builds a fresh reader, so no state carries between messages.
Result<ParsedMessage> read_command_message(std::string_view text) { return MessageReader(text).read(); }

}  // namespace mervolt::shell::ipc
