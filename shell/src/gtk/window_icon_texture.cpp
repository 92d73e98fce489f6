/*
 * Wraps an icon's RGBA bytes in a texture and, once the window is realized and has a surface, sets
 * it as that toplevel's only icon.
 */
#include "gtk/window_icon_texture.h"

namespace hc {
namespace {

void on_realize(GtkWidget* widget, gpointer icon) {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(widget));
  if (surface == nullptr || !GDK_IS_TOPLEVEL(surface)) return;
  GdkTexture* texture = window_icon_texture(*static_cast<const WindowIcon*>(icon));
  GList* textures = g_list_append(nullptr, texture);
  gdk_toplevel_set_icon_list(GDK_TOPLEVEL(surface), textures);
  g_list_free(textures);
  g_object_unref(texture);
}

}  // namespace

GdkTexture* window_icon_texture(const WindowIcon& icon) {
  // The bytes are not copied, so the icon's pixels must outlive the texture. Rows are tightly
  // packed at four bytes per pixel.
  GBytes* pixels = g_bytes_new_static(icon.rgba.data(), icon.rgba.size());
  GdkTexture* texture = gdk_memory_texture_new(icon.width, icon.height, GDK_MEMORY_R8G8B8A8, pixels,
                                               static_cast<gsize>(icon.width) * 4);
  g_bytes_unref(pixels);
  return texture;
}

// The handler keeps the address of `icon`, which must therefore stay valid for as long as the
// window can be realized.
void show_window_icon(GtkWindow* window, const WindowIcon& icon) {
  // After GTK's own handler, which sets the (empty) themed icon list.
  g_signal_connect_after(window, "realize", G_CALLBACK(on_realize), const_cast<WindowIcon*>(&icon));
}

}  // namespace hc
