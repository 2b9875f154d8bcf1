/*
 * Guesses a MIME type from a file's leading bytes. Binary signatures are tried first, in table
 * order, and the first whose magics both match wins; only then are the text checks for HTML, XML
 * and a script line tried, in that order. Input matching nothing gives no type, so the caller
 * chooses a fallback.
 */
#include "shell/assets/content_detector.hpp"

#include <array>
#include <cstddef>

namespace mervolt::shell {
namespace {

using Bytes = std::span<const std::uint8_t>;

// `bytes` at `offset`; an empty magic always matches.
struct Magic {
  // Measured from the first byte; data too short to hold the whole magic at this offset does not
  // match.
  std::size_t offset = 0;
  std::string_view bytes;
};

// A type matches when both its magics match; most entries leave the second one empty, so only the
// first counts.
struct Signature {
  std::string_view type;
  Magic first;
  Magic second{};
};

// Bounds come first, so a magic beyond the end of short data is a miss rather than a read past it;
// an empty magic at offset 0 passes even on empty data.
bool has_magic(Bytes data, const Magic& magic) {
  if (magic.offset + magic.bytes.size() > data.size()) return false;
  for (std::size_t i = 0; i < magic.bytes.size(); ++i) {
    if (data[magic.offset + i] != static_cast<std::uint8_t>(magic.bytes[i])) return false;
  }
  return true;
}

using namespace std::string_view_literals;

// Binary formats, grouped by kind in the order they are tried.
constexpr auto binary_signatures = std::to_array<Signature>({
    // programs, object code, certificates
    {"application/x-executable", {0, "\x7F" "ELF"sv}},
    {"application/vnd.microsoft.portable-executable", {0, "MZ"sv}},
    {"application/x-mach-binary", {0, "\xFE\xED\xFA\xCE"sv}},
    {"application/x-mach-binary", {0, "\xFE\xED\xFA\xCF"sv}},
    {"application/x-mach-binary", {0, "\xCE\xFA\xED\xFE"sv}},
    {"application/x-mach-binary", {0, "\xCF\xFA\xED\xFE"sv}},
    {"application/java-vm", {0, "\xCA\xFE\xBA\xBE"sv}},
    {"application/wasm", {0, "\0asm"sv}},
    {"application/vnd.android.dex", {0, "dex\n"sv}},
    {"application/x-x509-ca-cert", {0, "-----BEGIN CERTIFICATE-----"sv}},
    // e-books
    {"application/epub+zip", {0, "PK\x03\x04"sv}, {30, "mimetypeapplication/epub+zip"sv}},
    {"application/x-mobipocket-ebook", {60, "BOOKMOBI"sv}},
    // images
    {"image/png", {0, "\x89PNG\r\n\x1A\n"sv}},
    {"image/jpeg", {0, "\xFF\xD8\xFF"sv}},
    {"image/gif", {0, "GIF87a"sv}},
    {"image/gif", {0, "GIF89a"sv}},
    {"image/webp", {0, "RIFF"sv}, {8, "WEBP"sv}},
    {"image/bmp", {0, "BM"sv}},
    {"image/tiff", {0, "II*\0"sv}},
    {"image/tiff", {0, "MM\0*"sv}},
    {"image/vnd.microsoft.icon", {0, "\0\0\x01\0"sv}},
    {"image/vnd.adobe.photoshop", {0, "8BPS"sv}},
    {"image/avif", {4, "ftypavif"sv}},
    {"image/heif", {4, "ftypheic"sv}},
    {"image/jxl", {0, "\xFF\x0A"sv}},
    {"image/jxl", {0, "\0\0\0\x0CJXL \r\n\x87\n"sv}},
    {"image/jp2", {0, "\0\0\0\x0CjP  \r\n\x87\n"sv}},
    // video
    {"video/mp4", {4, "ftypisom"sv}},
    {"video/mp4", {4, "ftypiso2"sv}},
    {"video/mp4", {4, "ftypmp41"sv}},
    {"video/mp4", {4, "ftypmp42"sv}},
    {"video/mp4", {4, "ftypavc1"sv}},
    {"video/quicktime", {4, "ftypqt  "sv}},
    {"video/3gpp", {4, "ftyp3gp"sv}},
    {"video/webm", {0, "\x1A\x45\xDF\xA3"sv}},
    {"video/x-msvideo", {0, "RIFF"sv}, {8, "AVI "sv}},
    {"video/mpeg", {0, "\0\0\x01\xBA"sv}},
    {"video/mpeg", {0, "\0\0\x01\xB3"sv}},
    {"video/x-flv", {0, "FLV\x01"sv}},
    {"video/x-ms-asf", {0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11"sv}},
    // audio
    {"audio/midi", {0, "MThd"sv}},
    {"audio/mpeg", {0, "ID3"sv}},
    {"audio/mpeg", {0, "\xFF\xFB"sv}},
    {"audio/mpeg", {0, "\xFF\xF3"sv}},
    {"audio/mpeg", {0, "\xFF\xF2"sv}},
    {"audio/aac", {0, "\xFF\xF1"sv}},
    {"audio/aac", {0, "\xFF\xF9"sv}},
    {"audio/mp4", {4, "ftypM4A "sv}},
    {"audio/ogg", {0, "OggS"sv}},
    {"audio/x-flac", {0, "fLaC"sv}},
    {"audio/x-wav", {0, "RIFF"sv}, {8, "WAVE"sv}},
    {"audio/aiff", {0, "FORM"sv}, {8, "AIFF"sv}},
    {"audio/amr", {0, "#!AMR"sv}},
    // fonts
    {"font/woff", {0, "wOFF"sv}},
    {"font/woff2", {0, "wOF2"sv}},
    {"font/ttf", {0, "\0\x01\0\0\0"sv}},
    {"font/otf", {0, "OTTO"sv}},
    {"font/collection", {0, "ttcf"sv}},
    // office documents
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.document",
     {0, "PK\x03\x04"sv}, {30, "word/"sv}},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
     {0, "PK\x03\x04"sv}, {30, "xl/"sv}},
    {"application/vnd.openxmlformats-officedocument.presentationml.presentation",
     {0, "PK\x03\x04"sv}, {30, "ppt/"sv}},
    {"application/vnd.oasis.opendocument.text",
     {0, "PK\x03\x04"sv}, {30, "mimetypeapplication/vnd.oasis.opendocument.text"sv}},
    {"application/vnd.oasis.opendocument.spreadsheet",
     {0, "PK\x03\x04"sv}, {30, "mimetypeapplication/vnd.oasis.opendocument.spreadsheet"sv}},
    {"application/x-ole-storage", {0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv}},
    {"application/rtf", {0, "{\\rtf"sv}},
    // archives and other binary formats
    {"application/zip", {0, "PK\x03\x04"sv}},
    {"application/zip", {0, "PK\x05\x06"sv}},
    {"application/zip", {0, "PK\x07\x08"sv}},
    {"application/gzip", {0, "\x1F\x8B"sv}},
    {"application/x-bzip2", {0, "BZh"sv}},
    {"application/x-xz", {0, "\xFD" "7zXZ\0"sv}},
    {"application/zstd", {0, "\x28\xB5\x2F\xFD"sv}},
    {"application/x-7z-compressed", {0, "7z\xBC\xAF\x27\x1C"sv}},
    {"application/vnd.rar", {0, "Rar!\x1A\x07"sv}},
    {"application/x-tar", {257, "ustar"sv}},
    {"application/x-lz4", {0, "\x04\x22\x4D\x18"sv}},
    {"application/lzip", {0, "LZIP"sv}},
    {"application/x-compress", {0, "\x1F\x9D"sv}},
    {"application/vnd.ms-cab-compressed", {0, "MSCF"sv}},
    {"application/vnd.debian.binary-package", {0, "!<arch>\ndebian"sv}},
    {"application/x-unix-archive", {0, "!<arch>\n"sv}},
    {"application/x-rpm", {0, "\xED\xAB\xEE\xDB"sv}},
    {"application/pdf", {0, "%PDF"sv}},
    {"application/postscript", {0, "%!"sv}},
    {"application/vnd.sqlite3", {0, "SQLite format 3\0"sv}},
    {"application/x-iso9660-image", {32769, "CD001"sv}},
});

// Openings of an HTML document (WHATWG MIME Sniffing), matched in any ASCII case.
constexpr auto html_openings = std::to_array<std::string_view>({
    "<!DOCTYPE HTML", "<HTML", "<HEAD", "<SCRIPT", "<IFRAME", "<H1", "<DIV", "<FONT", "<TABLE",
    "<A", "<STYLE", "<TITLE", "<B", "<BODY", "<BR", "<P", "<!--",
});

// Only these five bytes are skipped before the HTML and XML checks; a vertical tab or any other
// byte stops the skipping.
bool is_leading_space(std::uint8_t byte) {
  return byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r' || byte == ' ';
}

// Folds only ASCII lowercase letters; every other byte, including those above 0x7F, is returned
// unchanged.
std::uint8_t ascii_upper(std::uint8_t byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<std::uint8_t>(byte - ('a' - 'A')) : byte;
}

// Only the data side is folded, so each opening must be written in capitals, as html_openings is;
// for example "<hTmL" matches "<HTML".
bool opens_with_any_case(Bytes data, std::string_view opening) {
  if (data.size() < opening.size()) return false;
  for (std::size_t i = 0; i < opening.size(); ++i) {
    if (ascii_upper(data[i]) != static_cast<std::uint8_t>(opening[i])) return false;
  }
  return true;
}

// Data made entirely of whitespace yields an empty view, which every later check rejects.
Bytes without_leading_space(Bytes data) {
  std::size_t skip = 0;
  while (skip < data.size() && is_leading_space(data[skip])) ++skip;
  return data.subspan(skip);
}

// An opening counts only when a space or '>' follows it: "  <html>" matches "<HTML", while
// "<abbr>" matches "<A" but is followed by 'b' and so is rejected.
bool is_html(Bytes data) {
  const Bytes text = without_leading_space(data);
  for (std::string_view opening : html_openings) {
    // Data ending right after the opening has no following byte to check, so a bare "<p" is not
    // HTML.
    if (!opens_with_any_case(text, opening) || text.size() == opening.size()) continue;
    const std::uint8_t after = text[opening.size()];
    if (after == ' ' || after == '>') return true;
  }
  return false;
}

// Case-sensitive, unlike the HTML check, though leading whitespace is skipped here too.
bool is_xml(Bytes data) { return has_magic(without_leading_space(data), Magic{0, "<?xml"}); }

// No whitespace is skipped: the two bytes must open the data.
bool is_shell_script(Bytes data) { return has_magic(data, Magic{0, "#!"}); }

}  // namespace

// Binary signatures are tried before the text checks, so data that opens with "#!AMR" is reported
// as audio/amr, never as a shell script.
std::optional<std::string_view> detect_content_type(std::span<const std::uint8_t> bytes) {
  // Table order decides between overlapping entries: the e-book and office entries share their
  // first magic with the later zip entry and must stay ahead of it, and the debian package entry
  // likewise precedes the shorter archive magic it begins with.
  for (const Signature& signature : binary_signatures) {
    if (has_magic(bytes, signature.first) && has_magic(bytes, signature.second)) {
      return signature.type;
    }
  }
  if (is_html(bytes)) return "text/html";
  if (is_xml(bytes)) return "text/xml";
  if (is_shell_script(bytes)) return "text/x-shellscript";
  // Empty data matches nothing here, as no binary signature has an empty first magic.
  return std::nullopt;
}

}  // namespace mervolt::shell
