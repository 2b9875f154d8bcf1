// The WebKitWebView behind platform::WebView.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/gtk/gobject_ptr.hpp"
#include "platform/web_view.hpp"

namespace mervolt::platform::gtk {

// What the custom-scheme callback needs. The web context may call it after the
// web view is gone, so it lives apart and is emptied instead.
struct SchemeBinding {
  std::function<std::optional<SchemeResponse>(SchemeRequest)> handler;
};

class GtkWebView final : public WebView {
 public:
  GtkWebView(GObjectPtr<WebKitWebContext> context, GObjectPtr<WebKitUserContentManager> content,
             GObjectPtr<WebKitWebView> view, std::shared_ptr<SchemeBinding> scheme,
             WebViewHandlers handlers);
  ~GtkWebView() override;
  GtkWebView(const GtkWebView&) = delete;
  GtkWebView& operator=(const GtkWebView&) = delete;

  void evaluate_script(const std::string& script) override;
  void evaluate_for_result(const std::string& script,
                           std::function<void(shell::Result<std::string>)> done) override;
  [[nodiscard]] std::string current_url() const override;

  void connect_signals();

 private:
  static void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                gpointer self) noexcept;
  static void on_close(WebKitWebView*, gpointer self) noexcept;

  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<WebKitUserContentManager> content_;
  GObjectPtr<WebKitWebView> view_;
  std::shared_ptr<SchemeBinding> scheme_;
  WebViewHandlers handlers_;
  GObjectPtr<GCancellable> cancellable_;
};

}  // namespace mervolt::platform::gtk
