#include "platform/gtk/web_view.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gtk/window.hpp"
#include "platform/gtk/scheme_handler.hpp"

namespace mervolt::platform::gtk {

namespace {

constexpr const char* message_handler_name = "mervolt";

// "de_DE.UTF-8", "de_DE", "de", "C" → "de_DE", "de": the engine wants plain
// language tags; encodings, modifiers and the C locale mean nothing to it.
std::vector<std::string> preferred_languages() {
  std::vector<std::string> languages;
  for (const gchar* const* name = g_get_language_names(); *name != nullptr; ++name) {
    const std::string_view text(*name);
    if (text.empty() || text == "C" || text == "POSIX" || text.find_first_of(".@") != std::string_view::npos) {
      continue;
    }
    languages.emplace_back(text);
  }
  return languages;
}

GObjectPtr<WebKitWebsiteDataManager> make_data_manager(const std::string& profile_name) {
  if (profile_name.empty()) {
    return adopt(webkit_website_data_manager_new(nullptr));
  }
  const GCharPtr data(g_build_filename(g_get_user_data_dir(), profile_name.c_str(), nullptr));
  const GCharPtr cache(g_build_filename(g_get_user_cache_dir(), profile_name.c_str(), nullptr));
  return adopt(webkit_website_data_manager_new("base-data-directory", data.get(), "base-cache-directory",
                                               cache.get(), nullptr));
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) noexcept {
  const auto& binding = *static_cast<std::shared_ptr<SchemeBinding>*>(data);
  if (!binding->handler) {
    finish_scheme_request(request, std::nullopt);
    return;
  }
  finish_scheme_request(request, binding->handler(read_scheme_request(request)));
}

void free_scheme_binding(gpointer data) noexcept { delete static_cast<std::shared_ptr<SchemeBinding>*>(data); }

GObjectPtr<WebKitWebContext> make_context(const WebViewOptions& options,
                                          const std::shared_ptr<SchemeBinding>& scheme) {
  auto manager = make_data_manager(options.profile_name);
  auto context = adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
  const auto languages = preferred_languages();
  if (!languages.empty()) {
    std::vector<const gchar*> list;
    for (const auto& language : languages) {
      list.push_back(language.c_str());
    }
    list.push_back(nullptr);
    webkit_web_context_set_preferred_languages(context.get(), list.data());
  }
  if (!options.scheme.empty()) {
    webkit_web_context_register_uri_scheme(context.get(), options.scheme.c_str(), on_scheme_request,
                                           new std::shared_ptr<SchemeBinding>(scheme), free_scheme_binding);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.get());
    webkit_security_manager_register_uri_scheme_as_secure(security, options.scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, options.scheme.c_str());
  }
  return context;
}

GObjectPtr<WebKitUserContentManager> make_content_manager(const WebViewOptions& options) {
  auto content = adopt(webkit_user_content_manager_new());
  for (const auto& source : options.document_scripts) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content.get(), script);
    webkit_user_script_unref(script);
  }
  return content;
}

WebKitSettings* make_settings(const WebViewOptions& options) {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, options.dev_tools ? TRUE : FALSE);
  if (options.user_agent) {
    webkit_settings_set_user_agent(settings, options.user_agent->c_str());
  }
  return settings;
}

// Zoom is pinned at 1.0 unless zoom control is on. The engine itself does not
// zoom on Ctrl with the wheel or the keys (the page still gets those events);
// a touchpad pinch never reaches it, and any other change is undone.
gboolean on_any_event(GtkWidget*, GdkEvent* event, gpointer) noexcept {
  return event->type == GDK_TOUCHPAD_PINCH ? TRUE : FALSE;
}

void on_zoom_level(GObject* view, GParamSpec*, gpointer) noexcept {
  auto* web_view = WEBKIT_WEB_VIEW(view);
  if (webkit_web_view_get_zoom_level(web_view) != 1.0) {
    webkit_web_view_set_zoom_level(web_view, 1.0);
  }
}

// The engine has no browser keys of its own; F5 and Ctrl+R reload, once the
// page has had them. Connected after the view's own handler: that one hands a
// key to the page and stops it; a key that the page leaves unhandled (not
// default-prevented) is dispatched again, and only then does the view's
// handler let it through to this one.
gboolean on_unhandled_key(GtkWidget* widget, GdkEventKey* event, gpointer) noexcept {
  const bool control = (event->state & GDK_CONTROL_MASK) != 0;
  const bool reload = event->keyval == GDK_KEY_F5 || (control && (event->keyval == GDK_KEY_r || event->keyval == GDK_KEY_R));
  if (!reload) {
    return FALSE;
  }
  webkit_web_view_reload(WEBKIT_WEB_VIEW(widget));
  return TRUE;
}

struct PendingResult {
  std::function<void(shell::Result<std::string>)> done;
};

void on_evaluated(GObject* source, GAsyncResult* result, gpointer data) noexcept {
  std::unique_ptr<PendingResult> pending(static_cast<PendingResult*>(data));
  GError* raw_error = nullptr;
  auto value = adopt(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &raw_error));
  const GErrorPtr error(raw_error);
  if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    return;  // the web view is gone; so, most likely, is whoever asked
  }
  if (!value) {
    pending->done(shell::Error{"ScriptEvaluation", error_text(error.get(), "the script gave no result")});
    return;
  }
  if (jsc_value_is_undefined(value.get()) != FALSE) {
    pending->done(std::string("null"));
    return;
  }
  const GCharPtr json(jsc_value_to_json(value.get(), 0));
  pending->done(json ? std::string(json.get()) : std::string("null"));
}

// The engine's UTF-8 conversion stops at a lone surrogate. Such a text is
// made well-formed first, each lone surrogate becoming U+FFFD as in a UTF-16
// to UTF-8 conversion on Windows, so that nothing after it is lost.
constexpr const char* well_formed_function =
    "(text) => typeof text.toWellFormed === 'function' ? text.toWellFormed() : text";

GObjectPtr<JSCValue> well_formed(JSCValue* text) {
  JSCContext* context = jsc_value_get_context(text);
  const auto function = adopt(jsc_context_evaluate(context, well_formed_function, -1));
  if (function && jsc_value_is_function(function.get()) != FALSE) {
    auto result = adopt(jsc_value_function_call(function.get(), JSC_TYPE_VALUE, text, G_TYPE_NONE));
    if (result && jsc_value_is_string(result.get()) != FALSE) {
      return result;
    }
  }
  jsc_context_clear_exception(context);
  return keep(text);
}

// With its length: a NUL inside the text is a character too.
std::string utf8_of(JSCValue* text) {
  const GBytesPtr bytes(jsc_value_to_string_as_bytes(text));
  gsize size = 0;
  const auto* data = static_cast<const char*>(bytes ? g_bytes_get_data(bytes.get(), &size) : nullptr);
  return data != nullptr ? std::string(data, size) : std::string();
}

// How many UTF-16 code units the UTF-8 text stands for.
std::size_t utf16_length(std::string_view utf8) {
  std::size_t units = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    units += (byte & 0xC0u) != 0x80u ? 1 : 0;  // a character starts
    units += byte >= 0xF0u ? 1 : 0;            // beyond the first plane: a pair
  }
  return units;
}

// The posted text whole. Making it well-formed costs a script call, so only
// a text that came out shorter than the page's string is made so.
std::string posted_text(JSCValue* text) {
  std::string utf8 = utf8_of(text);
  const auto length = adopt(jsc_value_object_get_property(text, "length"));
  if (!length || utf16_length(utf8) == static_cast<std::size_t>(jsc_value_to_double(length.get()))) {
    return utf8;
  }
  return utf8_of(well_formed(text).get());
}

}  // namespace

GtkWebView::GtkWebView(GObjectPtr<WebKitWebContext> context, GObjectPtr<WebKitUserContentManager> content,
                       GObjectPtr<WebKitWebView> view, std::shared_ptr<SchemeBinding> scheme,
                       WebViewHandlers handlers)
    : context_(std::move(context)),
      content_(std::move(content)),
      view_(std::move(view)),
      scheme_(std::move(scheme)),
      handlers_(std::move(handlers)),
      cancellable_(adopt(g_cancellable_new())) {}

GtkWebView::~GtkWebView() {
  g_cancellable_cancel(cancellable_.get());
  scheme_->handler = nullptr;
  g_signal_handlers_disconnect_by_data(content_.get(), this);
  g_signal_handlers_disconnect_by_data(view_.get(), this);
  webkit_user_content_manager_unregister_script_message_handler(content_.get(), message_handler_name);
  // A page script that does not yield would keep the web process running on
  // after the window went; the process serves this view alone (its own web
  // context), so it ends with the view.
  webkit_web_view_terminate_web_process(view_.get());
  gtk_widget_destroy(GTK_WIDGET(view_.get()));
}

void GtkWebView::connect_signals() {
  g_signal_connect(content_.get(), "script-message-received::mervolt", G_CALLBACK(on_script_message), this);
  webkit_user_content_manager_register_script_message_handler(content_.get(), message_handler_name);
  g_signal_connect(view_.get(), "close", G_CALLBACK(on_close), this);
}

void GtkWebView::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                   gpointer self) noexcept {
  auto& web_view = *static_cast<GtkWebView*>(self);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!web_view.handlers_.message || jsc_value_is_string(value) == FALSE) {
    return;  // only text messages are part of the channel
  }
  web_view.handlers_.message(posted_text(value));
}

void GtkWebView::on_close(WebKitWebView*, gpointer self) noexcept {
  auto& web_view = *static_cast<GtkWebView*>(self);
  if (web_view.handlers_.close_requested) {
    web_view.handlers_.close_requested();
  }
}

void GtkWebView::evaluate_script(const std::string& script) {
  webkit_web_view_evaluate_javascript(view_.get(), script.data(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
}

void GtkWebView::evaluate_for_result(const std::string& script,
                                     std::function<void(shell::Result<std::string>)> done) {
  auto* pending = new PendingResult{std::move(done)};
  webkit_web_view_evaluate_javascript(view_.get(), script.data(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, cancellable_.get(), on_evaluated, pending);
}

std::string GtkWebView::current_url() const {
  const char* uri = webkit_web_view_get_uri(view_.get());
  return uri != nullptr ? uri : "";
}

}  // namespace mervolt::platform::gtk

namespace mervolt::platform {

std::string custom_scheme_origin(std::string_view scheme, std::string_view host, bool /*use_http_scheme*/) {
  // The engine serves custom schemes under their own name.
  std::string origin(scheme);
  origin += "://";
  origin += host;
  return origin;
}

shell::Result<std::unique_ptr<WebView>> create_web_view(Window& window, const WebViewOptions& options,
                                                        WebViewHandlers handlers) {
  auto* host = dynamic_cast<gtk::GtkHostWindow*>(&window);
  if (host == nullptr || host->widget() == nullptr) {
    return shell::Error{"WebviewCreation", "the host window is not an open GTK window"};
  }
  auto scheme = std::make_shared<gtk::SchemeBinding>(gtk::SchemeBinding{std::move(handlers.scheme_request)});
  auto context = gtk::make_context(options, scheme);
  auto content = gtk::make_content_manager(options);
  WebKitSettings* settings = gtk::make_settings(options);
  auto view = gtk::keep(WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(),
                                                     "user-content-manager", content.get(), "settings",
                                                     settings, nullptr)));
  g_object_unref(settings);
  if (!view) {
    return shell::Error{"WebviewCreation", "WebKit made no web view"};
  }
  GtkWidget* widget = GTK_WIDGET(view.get());
  if (!options.zoom_control) {
    g_signal_connect(widget, "event", G_CALLBACK(gtk::on_any_event), nullptr);
    g_signal_connect(widget, "notify::zoom-level", G_CALLBACK(gtk::on_zoom_level), nullptr);
  }
  g_signal_connect_after(widget, "key-press-event", G_CALLBACK(gtk::on_unhandled_key), nullptr);
  // Drops belong to the window; the engine must never open a dropped file.
  gtk_drag_dest_unset(widget);

  auto web_view = std::make_unique<gtk::GtkWebView>(std::move(context), std::move(content), std::move(view),
                                                     std::move(scheme), std::move(handlers));
  web_view->connect_signals();
  gtk_container_add(GTK_CONTAINER(host->widget()), widget);
  gtk_widget_show(widget);
  if (options.takes_focus) {
    gtk_widget_grab_focus(widget);
  }
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(widget), options.navigate_to.c_str());
  return std::unique_ptr<WebView>(std::move(web_view));
}

}  // namespace mervolt::platform
