#pragma once

#include <webkit/webkit.h>

#include <chrono>

#include "core/navigation_rule.h"

namespace hc {

// Keeps WebKit's remote inspector closed where this build allows no automation: WebKit serves it
// on the address named in WEBKIT_INSPECTOR_SERVER or WEBKIT_INSPECTOR_HTTP_SERVER, where any local
// user could read the page, typed passwords included. Call it before any thread starts.
void close_remote_inspector();

// Lets WebKit's WebDriver drive web views of `context`, where this build allows it; says whether
// it does. Only the test build links the variant that allows it; the shipped program links the
// one that refuses and does nothing. Call it before the view is created.
bool allow_automation(WebKitWebContext* context);

// Hands `view`, the main window's view, to every automation session the WebDriver starts.
void hand_view_to_automation(WebKitWebView* view);

// The test build says on standard error what the window decided for each navigation, so that a
// test can wait for the decision itself; a refusal leaves no other trace. The shipped program
// says nothing.
void report_navigation(Navigation decision, const char* uri);

// The same for each context menu: how many items it kept, none when it shows nothing.
void report_context_menu(unsigned items);

// How long a copied secret stays on the clipboard. The test build takes a shorter time from
// HC_SECRET_CLIPBOARD_SECONDS, so that a test sees it go without waiting the whole time; the
// shipped program reads nothing.
std::chrono::seconds secret_clipboard_lifetime();

// The same for a copied secret taken off the clipboard: "cleared" by the program, or "replaced"
// by another copy.
void report_clipboard(const char* event);

}  // namespace hc
