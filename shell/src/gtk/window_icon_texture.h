#pragma once

#include <gtk/gtk.h>

#include "core/application_context.h"

namespace hc {

// A new texture holding the compiled-in icon; the caller owns the reference.
GdkTexture* window_icon_texture(const WindowIcon& icon);

// Gives `window` the icon on platforms whose window frames show one (X11). GTK 4 sets icons by
// theme name only, so the image goes to the window's surface once it exists.
void show_window_icon(GtkWindow* window, const WindowIcon& icon);

}  // namespace hc
