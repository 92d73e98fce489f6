#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "core/application_context.h"

namespace hc {

// Creates the window `main` with its web view in `session`, adds the window actions the menu
// names (Close Window, Minimize, Zoom, Toggle Full Screen and the Edit items), shows it and
// loads the entry page from the application origin. Returns the window's web view.
WebKitWebView* open_main_window(GtkApplication* app, const ApplicationContext& context,
                                WebKitNetworkSession* session);

}  // namespace hc
