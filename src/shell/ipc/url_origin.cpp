/*
 * Both addresses are parsed and compared through same_origin, and a parse failure on either side
 * counts as not local.
 */
#include "shell/ipc/url_origin.hpp"

#include "shell/text_formats/url.hpp"

namespace mervolt::shell::ipc {

bool is_local_address(std::string_view url, const ShellOrigin& origin) {
  const auto page = parse_url(url);
  const auto shell = parse_url(origin.web_view_form);
  return page && shell && same_origin(page.value(), shell.value());
}

}  // namespace mervolt::shell::ipc
