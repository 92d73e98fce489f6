#pragma once

#include <webkit/webkit.h>

namespace hc {

// Makes the page in `view` readable by screen readers where GTK cannot link the web process's
// accessible tree under the window (see core/page_accessibility.h): each time a page has loaded,
// the tree of each of this program's web processes not yet linked is given to the desktop's
// accessibility registry, which lists it beside the window for assistive technologies.
void expose_page_accessibility(WebKitWebView* view);

}  // namespace hc
