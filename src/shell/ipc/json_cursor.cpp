/*
 * A hand-written JSON reader over a `string_view` that tracks position, line, column and nesting
 * depth, and builds `nlohmann` `ordered_json` values. `read_value` dispatches on the next
 * character to the literal, string, number, array and object readers. Arrays and objects share
 * `read_items`, which counts a depth level around the comma-separated loop. `read_members` adds
 * key parsing and hands each key to a callback, so callers such as the message reader can take
 * members one at a time. Every failure comes from `error()`, which appends the current line and
 * column. Most failing paths consume the offending character first, so the column points at it.
 */
#include "shell/ipc/json_cursor.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace mervolt::shell::ipc {
namespace {

using Json = nlohmann::ordered_json;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Encodes one code point as UTF-8 in one to four bytes. For example, 0xE9 is below 0x800 and gives
// 0xC3 (0xC0 | 3) then 0xA9 (0x80 | 0x29). Callers pass at most 0x10FFFF.
void append_code_point(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// For a number token (as read_number accepts it) that std::from_chars found
// out of range: whether it is too small rather than too large. Out of range
// means rounding gave zero or infinity, so the power of ten of the first
// significant digit tells the two apart.
bool underflows(std::string_view token) {
  // The sign does not change which end of the range was exceeded.
  if (!token.empty() && token.front() == '-') {
    token.remove_prefix(1);
  }
  const std::size_t exponent_at = token.find_first_of("eE");
  const std::string_view mantissa = token.substr(0, exponent_at);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first_significant = mantissa.find_first_of("123456789");
  if (first_significant == std::string_view::npos) {
    return true;  // zero digits only
  }
  // The power of ten of the first significant digit, before the exponent.
  std::int64_t power = first_significant < point ? static_cast<std::int64_t>(point - first_significant) - 1
                                                 : -static_cast<std::int64_t>(first_significant - point);
  if (exponent_at != std::string_view::npos) {
    std::string_view digits = token.substr(exponent_at + 1);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
      digits.remove_prefix(1);
    }
    // Saturated: anything this far from zero decides by its sign alone.
    constexpr std::int64_t saturated = std::int64_t{1} << 40;
    std::int64_t exponent = 0;
    for (const char digit : digits) {
      exponent = std::min(saturated, exponent * 10 + (digit - '0'));
    }
    power += negative ? -exponent : exponent;
  }
  // For "0.005e-400", power is -3 - 400 = -403, an underflow. For "12e400", it is 1 + 400 = 401,
  // an overflow.
  return power < 0;
}

}  // namespace

// Columns count bytes, so a multi-byte UTF-8 character advances the column by several.
void JsonCursor::advance() {
  if (at_end()) {
    return;
  }
  if (text_[pos_] == '\n') {
    ++line_;
    column_ = 0;
  } else {
    ++column_;
  }
  ++pos_;
}

void JsonCursor::skip_blanks() {
  while (!at_end() && is_blank(text_[pos_])) {
    advance();
  }
}

Error JsonCursor::error(std::string_view message) const {
  return Error{"Json", std::string(message) + " at line " + std::to_string(line_) + " column " +
                           std::to_string(column_)};
}

Result<void> JsonCursor::expect(char expected, std::string_view message) {
  skip_blanks();
  // A mismatch consumes the offending character so the error column points at it; at the end
  // nothing is consumed.
  if (peek() != expected || at_end()) {
    if (!at_end()) {
      advance();
    }
    return error(message);
  }
  advance();
  return {};
}

Result<void> JsonCursor::enter() {
  // The depth stays raised on failure, which ends the whole read anyway.
  if (++depth_ > nesting_limit_) {
    return error("recursion limit exceeded");
  }
  return {};
}

Result<Json> JsonCursor::read_value() {
  skip_blanks();
  // At the end of the text `peek` gives '\0'. A '\0' byte inside the text is not at the end, so it
  // falls through to "expected value".
  switch (peek()) {
    case '\0':
      if (at_end()) {
        return error("EOF while parsing a value");
      }
      break;
    case 'n':
      return read_literal("null", Json(nullptr));
    case 't':
      return read_literal("true", Json(true));
    case 'f':
      return read_literal("false", Json(false));
    case '"': {
      auto text = read_string();
      if (!text) {
        return text.error();
      }
      return Json(std::move(text.value()));
    }
    case '[':
      return read_array();
    case '{':
      return read_object();
    default:
      if (peek() == '-' || is_digit(peek())) {
        return read_number();
      }
      break;
  }
  advance();
  return error("expected value");
}

// Each character is consumed before the comparison. A mismatch such as "nux" therefore reports
// "expected ident" just past the 'x', and "nul" at the end reports EOF.
Result<Json> JsonCursor::read_literal(std::string_view word, Json value) {
  for (const char c : word) {
    if (at_end()) {
      return error("EOF while parsing a value");
    }
    const bool same = peek() == c;
    advance();
    if (!same) {
      return error("expected ident");
    }
  }
  return value;
}

Result<Json> JsonCursor::read_number() {
  const std::size_t start = pos_;
  const bool negative = peek() == '-';
  if (negative) {
    advance();
  }
  if (!is_digit(peek())) {
    if (!at_end()) {
      advance();
    }
    // "-" at the end gives an EOF error, and "-x" gives "invalid number".
    return error(at_end() ? "EOF while parsing a value" : "invalid number");
  }
  // A leading zero may not be followed by a digit: "012" is refused after consuming the '1'.
  if (peek() == '0') {
    advance();
    if (is_digit(peek())) {
      advance();
      return error("invalid number");
    }
  } else {
    while (is_digit(peek())) {
      advance();
    }
  }
  // Only tokens without a fraction or exponent try the integer paths.
  bool integral = true;
  if (peek() == '.') {
    integral = false;
    advance();
    if (!is_digit(peek())) {
      if (!at_end()) {
        advance();
      }
      return error(at_end() ? "EOF while parsing a value" : "invalid number");
    }
    while (is_digit(peek())) {
      advance();
    }
  }
  if (peek() == 'e' || peek() == 'E') {
    integral = false;
    advance();
    if (peek() == '+' || peek() == '-') {
      advance();
    }
    if (!is_digit(peek())) {
      if (!at_end()) {
        advance();
      }
      return error(at_end() ? "EOF while parsing a value" : "invalid number");
    }
    while (is_digit(peek())) {
      advance();
    }
  }
  const std::string_view token = text_.substr(start, pos_ - start);
  const char* first = token.data();
  const char* last = token.data() + token.size();
  // Negative integers go to int64 and the rest to uint64. So 18446744073709551615 stays an exact
  // integer, while 18446744073709551616 falls through to a double.
  if (integral && negative) {
    std::int64_t value = 0;
    const auto parsed = std::from_chars(first, last, value);
    // Minus zero and numbers below the 64-bit range are floating point.
    if (parsed.ec == std::errc() && value != 0) {
      return Json(value);
    }
  } else if (integral) {
    std::uint64_t value = 0;
    if (std::from_chars(first, last, value).ec == std::errc()) {
      return Json(value);
    }
  }
  double value = 0;
  const auto parsed = std::from_chars(first, last, value);
  // `from_chars` reports `result_out_of_range` for values both too large and too small, and
  // `underflows` tells them apart. For example, "1e-400" yields 0.0, "-1e-400" yields -0.0, and
  // "1e400" is an error.
  if (parsed.ec == std::errc::result_out_of_range && underflows(token)) {
    // Too small for a double: the nearest one is a zero of the number's sign.
    return Json(negative ? -0.0 : 0.0);
  }
  if (parsed.ec != std::errc() || value == std::numeric_limits<double>::infinity() ||
      value == -std::numeric_limits<double>::infinity()) {
    return error("number out of range");
  }
  return Json(value);
}

Result<Json> JsonCursor::read_array() {
  Json array = Json::array();
  // `read_items` consumes the '[' itself.
  auto items = read_items(']', "a list", [&]() -> Result<void> {
    auto item = read_value();
    if (!item) {
      return item.error();
    }
    array.push_back(std::move(item.value()));
    return {};
  });
  if (!items) {
    return items.error();
  }
  return array;
}

Result<Json> JsonCursor::read_object() {
  Json object = Json::object();
  auto members = read_members([&](std::string key) -> Result<void> {
    auto value = read_value();
    if (!value) {
      return value.error();
    }
    // A key given twice keeps its last value.
    object[key] = std::move(value.value());
    return {};
  });
  if (!members) {
    return members.error();
  }
  return object;
}

// `on_member` is called with the cursor just past the colon and must consume the value itself. The
// message reader relies on this to type each reserved field as it arrives.
Result<void> JsonCursor::read_members(const std::function<Result<void>(std::string key)>& on_member) {
  return read_items('}', "an object", [&]() -> Result<void> {
    skip_blanks();
    if (at_end()) {
      return error("EOF while parsing an object");
    }
    // Consuming the wrong character puts the error column on it.
    if (peek() != '"') {
      advance();
      return error("key must be a string");
    }
    auto key = read_string();
    if (!key) {
      return key.error();
    }
    if (auto colon = expect(':', "expected `:`"); !colon) {
      return colon;
    }
    return on_member(std::move(key.value()));
  });
}

Result<void> JsonCursor::read_items(char closing, std::string_view container,
                                    const std::function<Result<void>()>& read_item) {
  // Consumes the opening bracket or brace, which the caller has already seen, before counting a
  // nesting level.
  advance();
  if (auto entered = enter(); !entered) {
    return entered;
  }
  skip_blanks();
  // An empty container closes at once without calling `read_item`.
  if (peek() == closing) {
    advance();
    leave();
    return {};
  }
  while (true) {
    if (auto item = read_item(); !item) {
      return item;
    }
    skip_blanks();
    if (at_end()) {
      return error("EOF while parsing " + std::string(container));
    }
    const char c = peek();
    advance();
    if (c == closing) {
      leave();
      return {};
    }
    if (c != ',') {
      return error("expected `,` or `" + std::string(1, closing) + "`");
    }
    // A closing character straight after a comma, as in "[1,]", is a trailing comma. Anything else
    // goes to `read_item`, which reports its own error.
    skip_blanks();
    if (peek() == closing) {
      advance();
      return error("trailing comma");
    }
  }
}

// Reads exactly four hex digits of either case into one number: "00e9" gives 0xE9.
Result<unsigned> JsonCursor::read_hex4() {
  unsigned value = 0;
  for (int i = 0; i < 4; ++i) {
    if (at_end()) {
      return error("EOF while parsing a string");
    }
    const char c = peek();
    advance();
    unsigned digit = 0;
    if (is_digit(c)) {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return error("invalid escape");
    }
    value = value * 16 + digit;
  }
  return value;
}

Result<void> JsonCursor::read_escape(std::string& out) {
  if (at_end()) {
    return error("EOF while parsing a string");
  }
  const char c = peek();
  advance();
  switch (c) {
    case '"': out.push_back('"'); return {};
    case '\\': out.push_back('\\'); return {};
    case '/': out.push_back('/'); return {};
    case 'b': out.push_back('\b'); return {};
    case 'f': out.push_back('\f'); return {};
    case 'n': out.push_back('\n'); return {};
    case 'r': out.push_back('\r'); return {};
    case 't': out.push_back('\t'); return {};
    case 'u': break;
    default: return error("invalid escape");
  }
  auto unit = read_hex4();
  if (!unit) {
    return unit.error();
  }
  unsigned cp = unit.value();
  // A trailing surrogate is only valid right after a leading one, which the branch below reads
  // itself.
  if (cp >= 0xDC00 && cp <= 0xDFFF) {
    return error("lone trailing surrogate in hex escape");
  }
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    if (peek() != '\\') {
      return error("lone leading surrogate in hex escape");
    }
    advance();
    // A backslash that is not followed by 'u' is consumed together with the next character before
    // the refusal.
    if (peek() != 'u') {
      advance();
      return error("lone leading surrogate in hex escape");
    }
    advance();
    auto low = read_hex4();
    if (!low) {
      return low.error();
    }
    if (low.value() < 0xDC00 || low.value() > 0xDFFF) {
      return error("lone leading surrogate in hex escape");
    }
    cp = 0x10000 + ((cp - 0xD800) << 10) + (low.value() - 0xDC00);
  }
  append_code_point(out, cp);
  return {};
}

Result<void> JsonCursor::read_utf8_sequence(std::string& out) {
  const auto lead = static_cast<unsigned char>(peek());
  std::size_t length = 0;
  unsigned cp = 0;
  // Lead bytes 0xC0 and 0xC1, continuation bytes and 0xF5 and above are refused here.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07u;
  } else {
    advance();
    return error("invalid unicode code point");
  }
  const std::size_t start = pos_;
  advance();
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(peek());
    // Each continuation byte must have the form 10xxxxxx, and a sequence cut off by the end of the
    // text is refused.
    if (at_end() || (next & 0xC0u) != 0x80u) {
      return error("invalid unicode code point");
    }
    cp = (cp << 6) | (next & 0x3Fu);
    advance();
  }
  // Indexed by length, this refuses overlong forms: E0 80 80 decodes to 0, below 0x800. Values
  // above 0x10FFFF and encoded surrogates are refused too.
  const unsigned smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return error("invalid unicode code point");
  }
  // A valid sequence is copied byte for byte from the input rather than re-encoded.
  out.append(text_.substr(start, length));
  return {};
}

Result<std::string> JsonCursor::read_string() {
  // Consumes the opening quote, which the caller has already seen.
  advance();
  std::string out;
  while (true) {
    if (at_end()) {
      return error("EOF while parsing a string");
    }
    const char c = peek();
    if (c == '"') {
      advance();
      return out;
    }
    if (c == '\\') {
      advance();
      if (auto escaped = read_escape(out); !escaped) {
        return escaped.error();
      }
      continue;
    }
    // Raw bytes below 0x20 must be escaped inside a JSON string, so they are refused here.
    if (static_cast<unsigned char>(c) < 0x20) {
      advance();
      return error("control character (\\u0000-\\u001F) found while parsing a string");
    }
    if (static_cast<unsigned char>(c) >= 0x80) {
      if (auto sequence = read_utf8_sequence(out); !sequence) {
        return sequence.error();
      }
      continue;
    }
    out.push_back(c);
    advance();
  }
}

}  // namespace mervolt::shell::ipc
