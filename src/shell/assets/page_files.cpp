#include "shell/assets/page_files.hpp"

#include <iostream>
#include <optional>
#include <string_view>

#include "shell/assets/asset_key.hpp"
#include "shell/assets/content_type.hpp"
#include "shell/assets/control_escape.hpp"
#include "shell/assets/page_path.hpp"
#include "shell/assets/utf8_repair.hpp"

namespace mervolt::shell {
namespace {

constexpr std::string_view entry_document = "index.html";

struct FoundFile {
  std::string key;
  std::vector<std::uint8_t> bytes;
};

std::optional<FoundFile> try_path(const AssetStore& store, std::string_view path) {
  std::string key = make_asset_key(path);
  auto bytes = store.get_asset(key);
  if (!bytes) return std::nullopt;
  return FoundFile{std::move(key), std::move(*bytes)};
}

// One line whatever the path holds, handed over in one piece: on standard
// error one write, so that no other output lands inside it.
void report_miss(const std::string& path, std::ostream& diagnostics) {
  const std::string shown = escape_control_characters(path);
  const std::string line = "Asset `" + shown + "` not found; fallback to " + shown + ".html\n";
  diagnostics.write(line.data(), static_cast<std::streamsize>(line.size()));
  diagnostics.flush();
}

// The file for P: P itself, then P + ".html", P + "/index.html" and the entry
// document; the first miss is reported once, before the second try.
std::optional<FoundFile> look_up_with_fallbacks(const AssetStore& store, const std::string& path,
                                                std::ostream& diagnostics) {
  if (auto found = try_path(store, path)) return found;
  report_miss(path, diagnostics);
  if (auto found = try_path(store, path + ".html")) return found;
  if (auto found = try_path(store, path + "/index.html")) return found;
  return try_path(store, entry_document);
}

// Valid UTF-8 is kept as it is; otherwise each invalid sequence becomes U+FFFD.
void repair_document(std::vector<std::uint8_t>& bytes) {
  if (is_valid_utf8(bytes)) return;
  const std::string text = repair_utf8(bytes);
  bytes.assign(text.begin(), text.end());
}

}  // namespace

Result<PageFileResponse> serve_page_file(const PageFileRequest& request, const AssetStore& store,
                                         const ShellOrigin& origin, std::ostream& diagnostics) {
  const std::string path = page_path_of(request.url, origin);
  auto found = look_up_with_fallbacks(store, path, diagnostics);
  if (!found) return Error{"AssetNotFound", path};

  if (found->key.ends_with(".html")) repair_document(found->bytes);

  PageFileResponse response;
  response.content_type = content_type_for(found->bytes, path);
  response.headers.emplace_back("Access-Control-Allow-Origin", origin.web_view_form);
  response.body = std::move(found->bytes);
  return response;
}

Result<PageFileResponse> serve_page_file(const PageFileRequest& request, const AssetStore& store,
                                         const ShellOrigin& origin) {
  return serve_page_file(request, store, origin, std::cerr);
}

}  // namespace mervolt::shell
