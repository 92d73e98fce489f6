#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "core/application_context.h"
#include "gtk/native_answers.h"

namespace hc {

// Creates the window `main` with its web view in `session`, adds the window actions the menu
// names (Close Window, Minimize, Zoom, Toggle Full Screen and the Edit items), shows it and
// loads the entry page from the application origin. Files dropped on the view or chosen in its
// file dialog go to `files`, whose requests it alone may make. Returns the window's web view.
WebKitWebView* open_main_window(GtkApplication* app, const ApplicationContext& context,
                                WebKitNetworkSession* session, NativeFiles& files);

}  // namespace hc
