// Wraps PCRE2 behind Pattern: compile_pattern makes a compile context that fixes the newline to
// LF, compiles the text in UTF mode with Unicode classes, and hands the program to a shared_ptr
// that every copy of the Pattern shares. matches then builds fresh match data on each call and
// runs an anchored match. The deleters let smart pointers free each engine object on every return
// path, and compile errors carry the engine's own message. The width define must come before
// pcre2.h so that the 8-bit API is selected, which pcre2_real_code_8 in the header names.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "shell/text_formats/pattern.hpp"

#include <pcre2.h>

#include <array>

namespace mervolt::shell {
namespace {

struct CodeFree {
  // pcre2_code_free takes a non-const pointer, while the shared_ptr stores the program as const.
  void operator()(const pcre2_code* code) const { pcre2_code_free(const_cast<pcre2_code*>(code)); }
};
struct MatchDataFree {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct CompileContextFree {
  void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
};

std::string engine_message(int code) {
  std::array<PCRE2_UCHAR, 256> buffer{};
  const int length = pcre2_get_error_message(code, buffer.data(), buffer.size());
  // A negative length means the engine could not write a message, for an unknown code for
  // instance, so the bare number is reported instead.
  if (length < 0) {
    return "error " + std::to_string(code);
  }
  return {reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(length)};
}

}  // namespace

bool Pattern::matches(std::string_view text) const {
  // Match data per call keeps one compiled program usable from many threads.
  const std::unique_ptr<pcre2_match_data, MatchDataFree> data{
      pcre2_match_data_create_from_pattern(code_.get(), nullptr)};
  // A failed allocation of match data reads as no match, not as an error.
  if (!data) {
    return false;
  }
  // PCRE2_ANCHORED fixes the start at offset 0 but not the end, so the pattern "ab" matches "abc"
  // but not "xab".
  const int result = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(text.data()),
                                 text.size(), 0, PCRE2_ANCHORED, data.get(), nullptr);
  // Negative results are "no match" or a subject that is not valid UTF-8.
  return result >= 0;
}

Result<Pattern> compile_pattern(std::string_view text) {
  // "." stops at a line feed only, whatever newline the engine was built with.
  const std::unique_ptr<pcre2_compile_context, CompileContextFree> context{
      pcre2_compile_context_create(nullptr)};
  if (!context) {
    return Error{"Regex", "cannot allocate a compile context"};
  }
  pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);

  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  // PCRE2_UTF treats the pattern and later subjects as UTF-8, and PCRE2_UCP makes classes such as
  // \w and \d follow Unicode properties.
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                                   PCRE2_UTF | PCRE2_UCP, &error_code, &error_offset,
                                   context.get());
  if (code == nullptr) {
    return Error{"Regex", engine_message(error_code) + " at offset " +
                              std::to_string(error_offset) + " in " + std::string{text}};
  }
  // From here the shared_ptr owns the program and frees it with CodeFree when the last Pattern
  // copy goes; the source text is kept for text().
  return Pattern{std::shared_ptr<const pcre2_code>{code, CodeFree{}}, std::string{text}};
}

}  // namespace mervolt::shell
