#pragma once

#include <webkit/webkit.h>

namespace hc {

// Keeps the page's input in the order it was typed and clicked: every key typed before a press
// is taken by the page before that press acts (docs/window.md, "Input order").
void keep_input_in_order(WebKitWebView* view);

}  // namespace hc
