// The shell's own origin. The web view form is what the page and the web view
// see (the platform decides it: platform::custom_scheme_origin); the internal
// form is what page-file serving strips from a request URL.
#pragma once

#include <string>

namespace mervolt::shell {

struct ShellOrigin {
  std::string scheme_name;    // the custom scheme, "mervolt" in this program
  std::string host_name;      // the reserved local host, "localhost"
  std::string web_view_form;  // for example "https://mervolt.localhost" or "mervolt://localhost"

  [[nodiscard]] std::string internal_form() const { return scheme_name + "://" + host_name; }
};

}  // namespace mervolt::shell
