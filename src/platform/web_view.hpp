// The web view that fills a window: page files through a custom scheme,
// scripts at document start, messages from the page, scripts into the page.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/window.hpp"
#include "shell/core/result.hpp"

namespace mervolt::platform {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct SchemeRequest {
  std::string url;
  std::string method;
  HeaderList headers;
  std::vector<std::uint8_t> body;
};

// Handed to the web view as it stands: `headers` is the final header block
// (names in lower case, content type first, values already filtered).
struct SchemeResponse {
  std::uint16_t status = 200;
  std::string reason = "OK";
  std::string content_type;
  HeaderList headers;
  std::vector<std::uint8_t> body;
};

struct WebViewOptions {
  std::string scheme;                          // served by `scheme_request`
  std::string navigate_to;                     // the first navigation target
  std::vector<std::string> document_scripts;   // at every document's start, all frames, in order
  std::string profile_name;                    // profile folder name in the user's data folders
  std::optional<std::string> user_agent;
  std::optional<std::string> extra_browser_arguments;
  bool dev_tools = false;
  bool zoom_control = false;
  bool accepts_drops = true;
  bool takes_focus = true;
};

// Every handler runs on the loop's thread.
struct WebViewHandlers {
  // std::nullopt leaves the request unanswered: the page sees a failed load.
  std::function<std::optional<SchemeResponse>(SchemeRequest)> scheme_request;
  // Every string that the page posts.
  std::function<void(std::string text)> message;
  // The page called window.close().
  std::function<void()> close_requested;
};

class WebView {
 public:
  virtual ~WebView() = default;

  // Runs `script` in the top frame; its result and any failure are ignored.
  // Loop thread only.
  virtual void evaluate_script(const std::string& script) = 0;

  // Runs `script` in the top frame and hands its result, as JSON text, to
  // `done` on the loop thread. For test harnesses and diagnostics.
  virtual void evaluate_for_result(const std::string& script,
                                   std::function<void(shell::Result<std::string>)> done) = 0;

  // The address of the document now shown.
  [[nodiscard]] virtual std::string current_url() const = 0;
};

// The origin under which this web view shows pages of a custom scheme: where
// the engine serves custom schemes directly it is `scheme://host`; where it
// needs them dressed as web origins, `https://scheme.host` (http with
// `use_http_scheme`).
[[nodiscard]] std::string custom_scheme_origin(std::string_view scheme, std::string_view host,
                                               bool use_http_scheme);

// Makes the web view inside `window`, registers the scheme, the scripts and the
// handlers, navigates to `options.navigate_to` and takes the focus.
shell::Result<std::unique_ptr<WebView>> create_web_view(Window& window, const WebViewOptions& options,
                                                        WebViewHandlers handlers);

}  // namespace mervolt::platform
