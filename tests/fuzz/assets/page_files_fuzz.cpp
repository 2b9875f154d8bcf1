// Arbitrary request URLs through the intake. The first byte picks the origin
// form and the method; the rest is the URL. With the entry document intact
// every request must be answered with a well-formed response and write at
// most one line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <streambuf>
#include <string>

#include "embedded_assets.hpp"
#include "shell/assets/page_file_intake.hpp"
#include "shell/assets/page_path.hpp"
#include "shell/assets/utf8_repair.hpp"

namespace {

using mervolt::shell::ShellOrigin;

// Keeps what was written, to check that a request writes at most one line.
class LineBuffer : public std::streambuf {
 public:
  std::string text;

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) text += traits_type::to_char_type(c);
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* data, std::streamsize count) override {
    text.append(data, static_cast<std::size_t>(count));
    return count;
  }
};

void require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto store = mervolt::app::make_embedded_asset_store();
  static const ShellOrigin origins[] = {
      {"mervolt", "localhost", "mervolt://localhost"},
      {"mervolt", "localhost", "https://mervolt.localhost"},
  };
  static const char* const methods[] = {"GET", "POST", "HEAD"};
  if (size == 0) return 0;

  const ShellOrigin& origin = origins[data[0] % 2];
  const std::string url(reinterpret_cast<const char*>(data + 1), size - 1);
  LineBuffer written;
  std::ostream diagnostics(&written);

  const std::string path = mervolt::shell::page_path_of(url, origin);
  require(mervolt::shell::is_valid_utf8(
      std::span(reinterpret_cast<const std::uint8_t*>(path.data()), path.size())));

  const auto response = mervolt::shell::intake_page_file_request(
      {url, methods[(data[0] >> 1) % 3], {}, {}}, *store, origin, diagnostics);
  require(response.has_value());
  require(response->status == 200 && !response->content_type.empty());
  require(response->headers.size() == 2 && response->headers[0].first == "content-type");
  require(written.text.empty() || written.text.find('\n') == written.text.size() - 1);
  return 0;
}
