// A position-tracking JSON tokenizer: reads values from a text one at a time
// and words its errors with the line and column where reading stopped.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/core/result.hpp"

namespace mervolt::shell::ipc {

class JsonCursor {
 public:
  JsonCursor(std::string_view text, int nesting_limit) : text_(text), nesting_limit_(nesting_limit) {}

  void skip_blanks();
  [[nodiscard]] bool at_end() const { return pos_ >= text_.size(); }
  // The next byte, or '\0' at the end.
  [[nodiscard]] char peek() const { return at_end() ? '\0' : text_[pos_]; }
  void advance();

  // Consumes `expected` (after blanks) or fails with `message`.
  Result<void> expect(char expected, std::string_view message);

  Result<nlohmann::ordered_json> read_value();
  Result<std::string> read_string();  // the next byte must be the opening quote

  // Reads an object (the next byte must be "{"), calling `on_member` with each
  // key when the cursor stands before its value; `on_member` reads the value.
  Result<void> read_members(const std::function<Result<void>(std::string key)>& on_member);

  // Entering and leaving an array or object; too deep is an error.
  Result<void> enter();
  void leave() { --depth_; }

  // `message` followed by " at line N column M" for where reading stands.
  [[nodiscard]] Error error(std::string_view message) const;

 private:
  Result<nlohmann::ordered_json> read_literal(std::string_view word, nlohmann::ordered_json value);
  Result<nlohmann::ordered_json> read_number();
  Result<nlohmann::ordered_json> read_array();
  Result<nlohmann::ordered_json> read_object();
  // The items of an array or object up to `closing`, separated by commas; the
  // next byte is the opening one. `container` names it in the EOF error.
  Result<void> read_items(char closing, std::string_view container, const std::function<Result<void>()>& read_item);
  Result<unsigned> read_hex4();
  Result<void> read_escape(std::string& out);
  Result<void> read_utf8_sequence(std::string& out);

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  std::size_t column_ = 0;
  int depth_ = 0;
  int nesting_limit_;
};

}  // namespace mervolt::shell::ipc
