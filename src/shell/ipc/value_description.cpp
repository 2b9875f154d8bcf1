/*
 * Formats JSON values for type-error messages. A double is first reduced to its shortest
 * round-trip digits and decimal exponent using std::to_chars. It is then laid out in plain form
 * for exponents -5 to 15 and in exponent form otherwise. describe_value picks a label for each
 * JSON type and uses format_double for floats.
 */
#include "shell/ipc/value_description.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace mervolt::shell::ipc {
namespace {

struct Decimal {
  std::string digits;  // significant digits, no leading or trailing zeros
  int exponent = 0;    // value = d1.d2...dk x 10^exponent
};

// std::to_chars in scientific form gives the shortest round-trip digits.
Decimal shortest_decimal(double magnitude) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                    std::chars_format::scientific);
  // Scientific output such as 1.5e+02 is split at 'e': the digits come from before it and the
  // exponent from after it.
  const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  const auto e_at = text.find('e');
  Decimal decimal;
  for (const char c : text.substr(0, e_at)) {
    if (c != '.') {
      decimal.digits.push_back(c);
    }
  }
  // Strips trailing zeros but always keeps at least one digit.
  while (decimal.digits.size() > 1 && decimal.digits.back() == '0') {
    decimal.digits.pop_back();
  }
  // Skips a leading '+', which from_chars does not accept; a '-' is read as part of the number.
  std::from_chars(text.data() + e_at + 1 + (text[e_at + 1] == '+' ? 1 : 0), text.data() + text.size(),
                  decimal.exponent);
  return decimal;
}

std::string plain_notation(const Decimal& d) {
  const auto count = static_cast<int>(d.digits.size());
  if (d.exponent < 0) {
    // Digits 15 with exponent -3 give two zeros after the point: 0.0015.
    return "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
  }
  const int whole = d.exponent + 1;
  if (count <= whole) {
    // All digits fall in the whole part, so zeros pad it and .0 is added: digits 1 with exponent 2
    // give 100.0.
    return d.digits + std::string(static_cast<std::size_t>(whole - count), '0') + ".0";
  }
  // Otherwise the point splits the digits: digits 15 with exponent 0 give 1.5.
  return d.digits.substr(0, static_cast<std::size_t>(whole)) + "." +
         d.digits.substr(static_cast<std::size_t>(whole));
}

std::string exponent_notation(const Decimal& d) {
  std::string text(1, d.digits[0]);
  if (d.digits.size() > 1) {
    text += "." + d.digits.substr(1);
  }
  text += d.exponent < 0 ? "e-" : "e+";
  text += std::to_string(std::abs(d.exponent));
  return text;
}

}  // namespace

std::string format_double(double value) {
  // signbit keeps the sign of -0.0, which a comparison with zero would lose.
  const std::string sign = std::signbit(value) ? "-" : "";
  const double magnitude = std::fabs(value);
  if (magnitude == 0.0) {
    return sign + "0.0";
  }
  if (!std::isfinite(magnitude)) {
    return sign + (std::isnan(magnitude) ? "NaN" : "inf");
  }
  const Decimal decimal = shortest_decimal(magnitude);
  // 1e15 has exponent 15 and prints as 1000000000000000.0, while 1e16 prints as 1e+16.
  if (decimal.exponent >= -5 && decimal.exponent <= 15) {
    return sign + plain_notation(decimal);
  }
  return sign + exponent_notation(decimal);
}

std::string describe_value(const nlohmann::ordered_json& value) {
  using Type = nlohmann::ordered_json::value_t;
  switch (value.type()) {
    case Type::null:
      return "null";
    case Type::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Type::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Type::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Type::number_float:
      return "floating point `" + format_double(value.get<double>()) + "`";
    case Type::string:
      return "string " + value.dump();
    case Type::array:
      return "sequence";
    case Type::object:
      return "map";
    default:
      return "unexpected value";
  }
}

}  // namespace mervolt::shell::ipc
