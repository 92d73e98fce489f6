#pragma once

#include <gdk/gdk.h>
#include <webkit/webkit.h>

#include <string>

namespace hc {

// Keeps the memory of freed frames in the process for the next ones; call while the process has a
// single thread.
void keep_frame_memory();

// The GL_RENDERER string of a GL context made on `display` as GTK makes its own; empty when the
// display offers no usable GL.
std::string gl_renderer(GdkDisplay* display);

// Chooses how windows on `display` draw, before the first of them is realized, and returns WebKit's
// hardware-acceleration policy for a web view there: never on a software-only renderer, WebKit's
// default otherwise. On a software-only renderer GTK also draws with cairo, unless the user chose
// a renderer.
WebKitHardwareAccelerationPolicy prepare_rendering(GdkDisplay* display);

// Fits the page in `view` to how it is drawn: a web view that never composites draws no backdrop
// filter, so the page's are left out there, where they would only make repaints dearer.
void fit_page_to_rendering(WebKitWebView* view, WebKitHardwareAccelerationPolicy policy);

}  // namespace hc
