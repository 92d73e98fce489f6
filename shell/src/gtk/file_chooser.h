#pragma once

#include <webkit/webkit.h>

#include "gtk/native_answers.h"

namespace hc {

// Answers the page's file inputs with the system's file dialog. The dialog has no type filter of
// its own, so an input's list of accepted types is not enforced; several files can be chosen
// only when the input allows several. The chosen paths are registered in `files`.
void use_system_file_chooser(WebKitWebView* view, NativeFiles& files);

}  // namespace hc
