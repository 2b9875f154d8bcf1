// Compiled regular expressions (PCRE2, UTF mode, Unicode character classes).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "shell/core/result.hpp"

struct pcre2_real_code_8;

namespace mervolt::shell {

// Copies share one compiled program; matching is safe from several threads.
class Pattern {
 public:
  // True when a match begins at the text's first character.
  [[nodiscard]] bool matches(std::string_view text) const;
  [[nodiscard]] const std::string& text() const { return text_; }

 private:
  friend Result<Pattern> compile_pattern(std::string_view text);
  Pattern(std::shared_ptr<const pcre2_real_code_8> code, std::string text)
      : code_(std::move(code)), text_(std::move(text)) {}

  std::shared_ptr<const pcre2_real_code_8> code_;
  std::string text_;
};

// A syntax error or a program beyond the engine's limits gives an error with
// the engine's message and the offset in the pattern.
[[nodiscard]] Result<Pattern> compile_pattern(std::string_view text);

}  // namespace mervolt::shell
