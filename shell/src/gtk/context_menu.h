#pragma once

#include <webkit/webkit.h>

namespace hc {

// Gives `view` the application's own context menu: the web engine's editing items where they
// apply (cut, copy, paste, select all, input methods, spelling), and nothing of a browser's:
// no Back, Forward, Stop, Reload, link or media items, and no inspector. Where no editing item
// applies, no menu opens.
void offer_editing_menu_only(WebKitWebView* view);

}  // namespace hc
