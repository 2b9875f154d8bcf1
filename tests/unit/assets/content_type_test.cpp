/*
 * Tests the three ways a content type is chosen. type_by_extension looks up the text after the
 * path's last '.' in a fixed, case-sensitive table, and falls back to text/html.
 * detect_content_type recognises formats by their leading bytes and gives nothing for plain text.
 * content_type_for takes a .svg path's type from its extension; for other paths a detected type
 * wins, and the extension decides otherwise. Each table row runs as its own named test.
 */
#include "shell/assets/content_type.hpp"

#include <gtest/gtest.h>

#include "shell/assets/content_detector.hpp"
#include "test_tables.hpp"

namespace mervolt::shell {
namespace {

using testing::bytes_of;
using testing::fixture_file;

struct ExtensionCase {
  std::string_view path;
  std::string_view type;
};

// 'archive.tar.gz' shows that only the last extension counts, and 'gz' is not in the table.
// 'a.js/b' and 'dir.svg/index.css' show that the last '.' of the whole path is used, even across a
// '/'. 'a.' leaves an empty extension, which falls back to text/html.
const ExtensionCase extension_cases[] = {
    {"x.bin", "application/octet-stream"},   {"assets/index-Dyit8re2.css", "text/css"},
    {"a.less", "text/css"},                  {"a.sass", "text/css"},
    {"a.styl", "text/css"},                  {"a.csv", "text/csv"},
    {"index.html", "text/html"},             {"favicon.ico", "image/vnd.microsoft.icon"},
    {"assets/index-dzghX_2t.js", "text/javascript"}, {"a.mjs", "text/javascript"},
    {"a.json", "application/json"},          {"a.jsonld", "application/ld+json"},
    {"a.mp4", "video/mp4"},                  {"a.rtf", "application/rtf"},
    {"vite.svg", "image/svg+xml"},           {"a.txt", "text/plain"},
    // case-sensitive, last "." of the whole path, text/html otherwise
    {"a.CSS", "text/html"},                  {"a.Svg", "text/html"},
    {"about", "text/html"},                  {"archive.tar.gz", "text/html"},
    {"a.js/b", "text/html"},                 {"a.", "text/html"},
    {"", "text/html"},                       {"dir.svg/index.css", "text/css"},
};

class TypeByExtension : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(TypeByExtension, FollowsTheTable) {
  EXPECT_EQ(type_by_extension(GetParam().path), GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(Paths, TypeByExtension, ::testing::ValuesIn(extension_cases),
                         test_support::NameFrom<&ExtensionCase::path>{});

struct DetectorCase {
  const char* name;
  std::string_view leading_bytes;
  std::string_view type;  // empty: nothing recognised
};

using namespace std::string_view_literals;

// The html rows show that leading whitespace is skipped and the tag name may be in any case. A tag
// must be followed by a terminator: '<pre>' starts like '<p' but its next byte is 'r', '<html' at
// the end has nothing after it, and a letter before the tag stops the match. The three zip rows
// show that the first entry's name picks docx or epub, and otherwise the type is plain zip. Script
// and style sheet text give nothing, which leaves their type to the extension.
const DetectorCase detector_cases[] = {
    {"elf", "\x7F" "ELF\x02\x01\x01"sv, "application/x-executable"},
    {"portable_executable", "MZ\x90\0"sv, "application/vnd.microsoft.portable-executable"},
    {"wasm", "\0asm\x01\0\0\0"sv, "application/wasm"},
    {"certificate", "-----BEGIN CERTIFICATE-----\nMIIB"sv, "application/x-x509-ca-cert"},
    {"png", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"sv, "image/png"},
    {"jpeg", "\xFF\xD8\xFF\xE0\0\x10JFIF"sv, "image/jpeg"},
    {"gif", "GIF89a\x01\0"sv, "image/gif"},
    {"webp", "RIFF\x24\0\0\0WEBPVP8 "sv, "image/webp"},
    {"avif_image_before_video", "\0\0\0\x1C" "ftypavif"sv, "image/avif"},
    {"mp4", "\0\0\0\x18" "ftypmp42"sv, "video/mp4"},
    {"avi", "RIFF\x24\0\0\0AVI LIST"sv, "video/x-msvideo"},
    {"webm", "\x1A\x45\xDF\xA3\x9F"sv, "video/webm"},
    {"wave", "RIFF\x24\0\0\0WAVEfmt "sv, "audio/x-wav"},
    {"mp3", "ID3\x04\0"sv, "audio/mpeg"},
    {"ogg", "OggS\0\x02"sv, "audio/ogg"},
    {"woff2", "wOF2\0\x01\0\0"sv, "font/woff2"},
    {"docx", "PK\x03\x04\x14\0\x06\0\x08\0\0\0!\0\0\0\0\0\0\0\0\0\0\0\0\0\x13\0\0\0word/document.xml"sv,
     "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"epub", "PK\x03\x04\x0A\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x08\0\0\0mimetypeapplication/epub+zip"sv,
     "application/epub+zip"},
    {"zip", "PK\x03\x04\x14\0\0\0\x08\0"sv, "application/zip"},
    {"gzip", "\x1F\x8B\x08\0"sv, "application/gzip"},
    {"bzip2", "BZh91AY&SY"sv, "application/x-bzip2"},
    {"xz", "\xFD" "7zXZ\0\0\x04"sv, "application/x-xz"},
    {"zstd", "\x28\xB5\x2F\xFD\x04\0"sv, "application/zstd"},
    {"seven_zip", "7z\xBC\xAF\x27\x1C\0\x04"sv, "application/x-7z-compressed"},
    {"rar", "Rar!\x1A\x07\x01\0"sv, "application/vnd.rar"},
    {"pdf", "%PDF-1.7\n"sv, "application/pdf"},
    {"postscript", "%!PS-Adobe-3.0"sv, "application/postscript"},
    {"sqlite", "SQLite format 3\0\x10\0"sv, "application/vnd.sqlite3"},
    {"html_doctype", "<!doctype html>\n<html>"sv, "text/html"},
    {"html_after_leading_space", " \t\r\n\f<HtMl lang=\"en\">"sv, "text/html"},
    {"html_comment", "<!-- note -->"sv, "text/html"},
    {"html_short_tag", "<p>hello</p>"sv, "text/html"},
    {"html_tag_needs_terminator", "<pre>code</pre>"sv, ""},
    {"html_tag_at_end", "<html"sv, ""},
    {"html_after_a_letter", "x<html>"sv, ""},
    {"xml", "<?xml version=\"1.0\"?><svg/>"sv, "text/xml"},
    {"xml_is_case_sensitive", "<?XML version=\"1.0\"?>"sv, ""},
    {"shell_script", "#!/bin/sh\necho hi\n"sv, "text/x-shellscript"},
    {"script_module", "(function(){const e=1})();"sv, ""},
    {"style_sheet", ".container{display:flex}"sv, ""},
    {"empty", ""sv, ""},
};

class DetectContentType : public ::testing::TestWithParam<DetectorCase> {};

TEST_P(DetectContentType, RecognisesByLeadingBytes) {
  const DetectorCase& c = GetParam();
  const auto detected = detect_content_type(bytes_of(c.leading_bytes));
  // value_or("") turns an absent result into the empty type that rows use for nothing recognised.
  EXPECT_EQ(detected.value_or(""), c.type);
}

INSTANTIATE_TEST_SUITE_P(Formats, DetectContentType, ::testing::ValuesIn(detector_cases),
                         testing::CaseName{});

struct ServedTypeCase {
  const char* name;
  std::string_view fixture;  // file whose bytes are served
  std::string_view path;     // the requested path P
  std::string_view type;
};

// The last three rows serve the entry document's bytes under other paths. A .svg path still gets
// image/svg+xml, while for '.js' and 'about' the HTML the detector finds decides.
const ServedTypeCase served_type_cases[] = {
    {"entry_document", "index.html", "index.html", "text/html"},
    {"script_module", "assets/index-dzghX_2t.js", "assets/index-dzghX_2t.js", "text/javascript"},
    {"style_sheet", "assets/index-Dyit8re2.css", "assets/index-Dyit8re2.css", "text/css"},
    {"page_icon", "vite.svg", "vite.svg", "image/svg+xml"},
    // the logo begins "<?xml": an .svg path is never examined
    {"logo", "mervolt.svg", "mervolt.svg", "image/svg+xml"},
    // the entry document served for a missing path
    {"document_for_missing_script", "index.html", "assets/missing.js", "text/html"},
    {"document_for_missing_icon", "index.html", "missing.svg", "image/svg+xml"},
    {"document_for_word", "index.html", "about", "text/html"},
};

class ContentTypeFor : public ::testing::TestWithParam<ServedTypeCase> {};

TEST_P(ContentTypeFor, SvgByExtensionElseBytesThenExtension) {
  const ServedTypeCase& c = GetParam();
  EXPECT_EQ(content_type_for(fixture_file(c.fixture), c.path), c.type);
}

INSTANTIATE_TEST_SUITE_P(FixtureFiles, ContentTypeFor, ::testing::ValuesIn(served_type_cases),
                         testing::CaseName{});

TEST(ContentTypeFor, PlainTextFromTheDetectorFallsBackToTheExtension) {
  // Nothing recognised: the extension decides, even for bytes that look binary.
  EXPECT_EQ(content_type_for(bytes_of("plain words"), "notes.txt"), "text/plain");
  // A detected type wins over the extension: PDF bytes under a .json path are served as
  // application/pdf.
  EXPECT_EQ(content_type_for(bytes_of("%PDF-1.4"), "paper.json"), "application/pdf");
}

}  // namespace
}  // namespace mervolt::shell
