#include "gtk/rendering_probe.h"

#include <epoxy/gl.h>

#include "core/rendering.h"

namespace hc {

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

WebKitHardwareAccelerationPolicy hardware_acceleration_policy(GdkDisplay* display) {
  switch (rendering_for(gl_renderer(display))) {
    case Rendering::software:
      return WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
    case Rendering::hardware:
      break;
  }
  return WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS;
}

}  // namespace hc
