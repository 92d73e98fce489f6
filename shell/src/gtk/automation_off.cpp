/*
 * Refuses automation by giving fixed or empty answers; only the inspector hook acts, removing both
 * variables from the process environment, so the web engine finds no address there.
 */
#include "core/native/secret_clipboard.h"
#include "gtk/automation.h"

namespace hc {

void close_remote_inspector() {
  g_unsetenv("WEBKIT_INSPECTOR_SERVER");
  g_unsetenv("WEBKIT_INSPECTOR_HTTP_SERVER");
}

bool allow_automation(WebKitWebContext*) { return false; }

void hand_view_to_automation(WebKitWebView*) {}

void report_navigation(Navigation, const char*) {}

void report_context_menu(unsigned) {}

std::chrono::seconds secret_clipboard_lifetime() { return kSecretClipboardLifetime; }

void report_clipboard(const char*) {}

}  // namespace hc
