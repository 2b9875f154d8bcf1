/*
 * Chooses the content type of a served page file. type_by_extension looks up the text after the
 * last dot in a fixed table. content_type_for asks the byte detector first and falls back to that
 * table, but ".svg" paths skip the detector.
 */
#include "shell/assets/content_type.hpp"

#include <array>
#include <utility>

#include "shell/assets/content_detector.hpp"

namespace mervolt::shell {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 16> extension_types{{
    {"bin", "application/octet-stream"},
    {"css", "text/css"},
    {"less", "text/css"},
    {"sass", "text/css"},
    {"styl", "text/css"},
    {"csv", "text/csv"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"mp4", "video/mp4"},
    {"rtf", "application/rtf"},
    {"svg", "image/svg+xml"},
    {"txt", "text/plain"},
}};

constexpr std::string_view fallback_type = "text/html";

}  // namespace

std::string_view type_by_extension(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  // A dot in a directory name counts too: "v1.2/app" yields "2/app", which matches no row and so
  // gets the fallback.
  const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
  for (const auto& [known, type] : extension_types) {
    if (known == extension) return type;
  }
  return fallback_type;
}

std::string content_type_for(std::span<const std::uint8_t> bytes, std::string_view path) {
  if (path.ends_with(".svg")) return std::string(type_by_extension(path));
  const auto detected = detect_content_type(bytes);
  // A "text/plain" answer counts as no answer, so "a.css" whose bytes look like plain text still
  // gets "text/css" from the table.
  if (detected && *detected != "text/plain") return std::string(*detected);
  return std::string(type_by_extension(path));
}

}  // namespace mervolt::shell
