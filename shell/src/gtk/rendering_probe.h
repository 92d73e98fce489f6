#pragma once

#include <gdk/gdk.h>
#include <webkit/webkit.h>

#include <string>

namespace hc {

// The GL_RENDERER string of a GL context made on `display` as GTK makes its own; empty when the
// display offers no usable GL.
std::string gl_renderer(GdkDisplay* display);

// WebKit's hardware-acceleration policy for a web view on `display`: never on a software-only
// renderer, WebKit's default otherwise.
WebKitHardwareAccelerationPolicy hardware_acceleration_policy(GdkDisplay* display);

}  // namespace hc
