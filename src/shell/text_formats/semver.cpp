/*
 * Parses a whole semantic version strictly. A VersionReader walks the text once with a cursor, and
 * parse_version calls its readers in a fixed order: major, dot, minor, dot, patch, then an
 * optional '-' pre-release and an optional '+' build list, and finally it requires the end of the
 * text. Each failure returns an error of kind SemVer that names what was expected and, where there
 * is one, the character found and its position.
 */
#include "shell/text_formats/semver.hpp"

#include <limits>
#include <optional>

namespace mervolt::shell {
namespace {

constexpr std::string_view error_kind = "SemVer";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

Error version_error(std::string details) { return Error{std::string{error_kind}, std::move(details)}; }

std::string describe_char(char c) {
  // Printable ASCII is quoted and anything else is shown as a byte value, so a tab reads "byte 9".
  if (c >= 0x20 && c < 0x7f) {
    return std::string{"'"} + c + "'";
  }
  return "byte " + std::to_string(static_cast<unsigned char>(c));
}

// Reads the input left to right; every reader leaves `at` after what it took.
class VersionReader {
 public:
  explicit VersionReader(std::string_view text) : text_(text) {}

  Result<std::uint64_t> number(std::string_view what) {
    const std::size_t start = at_;
    // On this failure the cursor has not moved, so unexpected() reports the position where the
    // number should begin.
    if (done() || !is_digit(peek())) {
      return unexpected(what);
    }
    std::uint64_t value = 0;
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    while (!done() && is_digit(peek())) {
      const auto digit = static_cast<std::uint64_t>(peek() - '0');
      // This is value * 10 + digit <= max, rearranged so that it cannot overflow. With value
      // 1844674407370955161, digit 5 passes ((max - 5) / 10 equals the value) and digit 6 fails.
      if (value > (max - digit) / 10) {
        return version_error(std::string{what} + " does not fit in 64 bits");
      }
      value = value * 10 + digit;
      ++at_;
    }
    // The check runs only after every digit has been read, so "0" passes while "01" and "00" are
    // rejected.
    if (at_ - start > 1 && text_[start] == '0') {
      return version_error("leading zero in " + std::string{what});
    }
    return value;
  }

  // Dot-separated identifiers; numeric ones of a pre-release may not have
  // leading zeros.
  Result<std::vector<std::string>> identifiers(std::string_view what, bool numeric_strict) {
    std::vector<std::string> parts;
    for (;;) {
      const std::size_t start = at_;
      while (!done() && is_identifier_char(peek())) {
        ++at_;
      }
      const std::string_view part = text_.substr(start, at_ - start);
      // Both "1.0.0-" (at the end) and "1.0.0-a..b" (before '.') give an empty identifier.
      if (part.empty()) {
        return version_error("empty identifier in " + std::string{what} +
                             (done() ? " at the end" : " before " + describe_char(peek())));
      }
      // Only the pre-release is strict: "1.0.0-01" fails, while "1.0.0+01" and "1.0.0-0a" pass.
      if (numeric_strict && part.size() > 1 && part[0] == '0' && all_digits(part)) {
        return version_error("leading zero in numeric " + std::string{what} + " identifier " +
                             std::string{part});
      }
      parts.emplace_back(part);
      // The loop returns on the first character that is not a dot and leaves it unread, so the
      // caller decides whether it may follow.
      if (!take('.')) {
        return parts;
      }
    }
  }

  bool take(char c) {
    if (done() || peek() != c) {
      return false;
    }
    ++at_;
    return true;
  }

  [[nodiscard]] bool done() const { return at_ == text_.size(); }
  [[nodiscard]] char peek() const { return text_[at_]; }

  // Builds the error without advancing, so the reported position is the character that was
  // refused.
  Error unexpected(std::string_view what) const {
    if (done()) {
      return version_error("unexpected end of input, expected " + std::string{what});
    }
    return version_error("unexpected character " + describe_char(peek()) + " at position " +
                         std::to_string(at_) + ", expected " + std::string{what});
  }

 private:
  static bool all_digits(std::string_view part) {
    for (const char c : part) {
      if (!is_digit(c)) {
        return false;
      }
    }
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// Returns nullopt on success so that callers can write if (auto error = ...).
std::optional<Error> expect_dot(VersionReader& reader, std::string_view after) {
  if (reader.take('.')) {
    return std::nullopt;
  }
  return reader.unexpected("'.' after the " + std::string{after});
}

}  // namespace

Result<SemVer> parse_version(std::string_view text) {
  // Caught here so that an empty text does not report a missing major version number.
  if (text.empty()) {
    return version_error("empty version text");
  }
  VersionReader reader{text};
  SemVer version;

  auto major = reader.number("major version number");
  if (!major) return major.error();
  if (auto error = expect_dot(reader, "major version number")) return *error;
  auto minor = reader.number("minor version number");
  if (!minor) return minor.error();
  if (auto error = expect_dot(reader, "minor version number")) return *error;
  auto patch = reader.number("patch version number");
  if (!patch) return patch.error();
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;

  // What may still follow narrows as the parts are read.
  std::string_view may_follow = "'-', '+' or the end of the version";
  // '-' is tried before '+', so "1.2.3-rc.1+5" gives pre-release ["rc", "1"] and build ["5"], and
  // a '-' inside build metadata counts as an identifier character.
  if (reader.take('-')) {
    auto pre = reader.identifiers("pre-release", true);
    if (!pre) return pre.error();
    version.pre_release = std::move(pre).value();
    may_follow = "'+' or the end of the version";
  }
  if (reader.take('+')) {
    auto build = reader.identifiers("build metadata", false);
    if (!build) return build.error();
    version.build = std::move(build).value();
    may_follow = "the end of the version";
  }
  // For "1.2.3x" this reports unexpected character 'x' at position 5, expected '-', '+' or the end
  // of the version.
  if (!reader.done()) {
    return reader.unexpected(may_follow);
  }
  return version;
}

}  // namespace mervolt::shell
