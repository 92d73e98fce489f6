#pragma once

#include <gtk/gtk.h>

#include "core/application_context.h"

namespace hc {

// Installs the standard menu bar (application, File, Edit, View, Window, Help), the
// application's own actions (About, Hide, Quit) and every menu shortcut. The window actions the
// menu names are added by the main window.
void install_app_menu(GtkApplication* app, const ApplicationContext& context);

}  // namespace hc
