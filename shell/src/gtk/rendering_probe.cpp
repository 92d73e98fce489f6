#include "gtk/rendering_probe.h"

#include <epoxy/gl.h>
#include <malloc.h>

#include "core/rendering.h"

namespace hc {

void keep_frame_memory() {
  // GTK draws each frame of the window into a new buffer the size of the window. With the
  // allocator's own limits these buffers were, in about one start in three, mapped afresh and
  // returned to the system every frame, and the faults of touching each new page cost most of a
  // core while the page animated. Fixed limits (the largest the allocator takes, and trimming at
  // twice it, as its own rule would) keep them in the heap in every start.
  constexpr int kLargestFromHeap = 32 * 1024 * 1024;
  mallopt(M_MMAP_THRESHOLD, kLargestFromHeap);
  mallopt(M_TRIM_THRESHOLD, 2 * kLargestFromHeap);
}

std::string gl_renderer(GdkDisplay* display) {
  GError* error = nullptr;
  GdkGLContext* context = gdk_display_create_gl_context(display, &error);
  if (context == nullptr || !gdk_gl_context_realize(context, &error)) {
    g_clear_error(&error);
    g_clear_object(&context);
    return {};
  }
  gdk_gl_context_make_current(context);
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  std::string renderer = name != nullptr ? name : "";
  gdk_gl_context_clear_current();
  g_object_unref(context);
  return renderer;
}

WebKitHardwareAccelerationPolicy prepare_rendering(GdkDisplay* display) {
  switch (rendering_for(gl_renderer(display))) {
    case Rendering::software:
      // GTK's GL renderer would upload every frame of the page through the rasterizer: while the
      // page animates, that alone kept most of a core busy, against a fifth of one with cairo.
      // GTK reads the choice when it realizes a window.
      g_setenv("GSK_RENDERER", "cairo", FALSE);
      return WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
    case Rendering::hardware:
      break;
  }
  return WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS;
}

void fit_page_to_rendering(WebKitWebView* view, WebKitHardwareAccelerationPolicy policy) {
  if (policy != WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER) return;
  // Without compositing an element with a backdrop filter shows nothing of it, yet still makes
  // every repaint under it dearer. Typing while the page's decorations run repaints the bounds of
  // the text and of the decorations on each frame, and the page's panels made that several times
  // dearer. A user style sheet: the page's policy governs only the page's own styles.
  WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new(
      "* { -webkit-backdrop-filter: none !important; backdrop-filter: none !important; }",
      WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
  webkit_user_content_manager_add_style_sheet(webkit_web_view_get_user_content_manager(view),
                                              sheet);
  webkit_user_style_sheet_unref(sheet);
}

}  // namespace hc
