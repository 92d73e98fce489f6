#pragma once

#include <webkit/webkit.h>

namespace hc {

// Lets WebKit's WebDriver drive web views of `context`, where this build allows it; says whether
// it does. Only the test build links the variant that allows it; the shipped program links the
// one that refuses and does nothing. Call it before the view is created.
bool allow_automation(WebKitWebContext* context);

// Hands `view`, the main window's view, to every automation session the WebDriver starts.
void hand_view_to_automation(WebKitWebView* view);

}  // namespace hc
