#include "core/native/secret_clipboard.h"
#include "gtk/automation.h"

namespace hc {
namespace {

WebKitWebView* main_view_for_session(WebKitAutomationSession*, gpointer view) {
  return WEBKIT_WEB_VIEW(view);
}

// The session's end asks the view to close and WebKitGTK 2.52 waits for it, where 2.50 ended the
// program itself. The window goes without asking whether to keep unsaved results, as it went
// there: ending a session is no user's choice.
void on_view_close(WebKitWebView* view, gpointer) {
  gtk_window_destroy(GTK_WINDOW(gtk_widget_get_root(GTK_WIDGET(view))));
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, g_get_application_name());
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // The session drives the one window there is; it never opens another.
  g_signal_connect(session, "create-web-view", G_CALLBACK(main_view_for_session), view);
  g_signal_connect(view, "close", G_CALLBACK(on_view_close), nullptr);
}

const char* decision_name(Navigation decision) {
  switch (decision) {
    case Navigation::open:
      return "open";
    case Navigation::download:
      return "download";
    case Navigation::refuse:
      break;
  }
  return "refuse";
}

}  // namespace

// The test build may be inspected like any WebKit program.
void close_remote_inspector() {}

bool allow_automation(WebKitWebContext* context) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  return true;
}

void hand_view_to_automation(WebKitWebView* view) {
  g_signal_connect(webkit_web_view_get_context(view), "automation-started",
                   G_CALLBACK(on_automation_started), view);
}

void report_navigation(Navigation decision, const char* uri) {
  g_printerr("navigation: %s %s\n", decision_name(decision), uri);
}

void report_context_menu(unsigned items) { g_printerr("context-menu: %u\n", items); }

std::chrono::seconds secret_clipboard_lifetime() {
  return secret_lifetime_from(g_getenv("HC_SECRET_CLIPBOARD_SECONDS"));
}

void report_clipboard(const char* event) { g_printerr("clipboard: %s\n", event); }

}  // namespace hc
