// Names for parameterised cases: the case's label, or a name spelled from
// its input, so a test's name says which case it is and stays the same from
// build to build.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>

namespace mervolt::test_support {

namespace detail {

// Signs a case often turns on ("1.2.3-" against "1.2.3+") keep a word each.
inline std::string_view sign_word(char sign) {
  switch (sign) {
    case ' ': return "space";
    case '!': return "bang";
    case '"': return "quote";
    case '#': return "hash";
    case '$': return "dollar";
    case '%': return "percent";
    case '&': return "amp";
    case '\'': return "apostrophe";
    case '(': return "lparen";
    case ')': return "rparen";
    case '*': return "star";
    case '+': return "plus";
    case ',': return "comma";
    case '-': return "dash";
    case ';': return "semicolon";
    case '<': return "less";
    case '=': return "equals";
    case '>': return "greater";
    case '?': return "question";
    case '@': return "at";
    case '[': return "lbracket";
    case '\\': return "backslash";
    case ']': return "rbracket";
    case '^': return "caret";
    case '`': return "backtick";
    case '{': return "lbrace";
    case '|': return "bar";
    case '}': return "rbrace";
    case '~': return "tilde";
    default: return {};
  }
}

}  // namespace detail

// The text as a test name, [A-Za-z0-9_] only: letters, digits and '_' stay;
// each run of '.', '/' and ':' (what paths, addresses and versions are built
// from) becomes one '_'; any other sign becomes its word; bytes outside
// printable ASCII are written in hex ("\n" reads x0A). "" reads "empty".
inline std::string case_name(std::string_view text) {
  enum class Last { start, letters, separator, word, bytes };
  std::string name;
  Last last = Last::start;
  const auto begin_word = [&] {
    if (last != Last::start && last != Last::separator) name += '_';
  };
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
        byte == '_') {
      if (last == Last::word || last == Last::bytes) name += '_';
      name += c;
      last = Last::letters;
    } else if (c == '.' || c == '/' || c == ':') {
      if (last != Last::separator) name += '_';
      last = Last::separator;
    } else if (const std::string_view word = detail::sign_word(c); !word.empty()) {
      begin_word();
      name += word;
      last = Last::word;
    } else {
      if (last != Last::bytes) begin_word();
      constexpr std::string_view digits = "0123456789ABCDEF";
      name += 'x';
      name += digits[byte >> 4];
      name += digits[byte & 0xF];
      last = Last::bytes;
    }
  }
  return name.empty() ? "empty" : name;
}

inline std::string case_name(std::integral auto number) { return std::to_string(number); }

// Names each case by its `name` label.
struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& tested) const {
    return case_name(tested.param.name);
  }
};

// Names each case by its value, a number or a text.
struct NameFromValue {
  template <typename Value>
  std::string operator()(const ::testing::TestParamInfo<Value>& tested) const {
    return case_name(tested.param);
  }
};

// Names each case by the given fields of its input, in order, joined by '_'.
template <auto... Fields>
struct NameFrom {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& tested) const {
    std::string name;
    for (const std::string& part : {case_name(tested.param.*Fields)...}) {
      if (!name.empty() && name.back() != '_') name += '_';
      name += part;
    }
    return name;
  }
};

}  // namespace mervolt::test_support
