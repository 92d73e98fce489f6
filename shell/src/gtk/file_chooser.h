#pragma once

#include <webkit/webkit.h>

namespace hc {

// Answers the page's file inputs with the system's file dialog. The dialog has no type filter of
// its own, so an input's list of accepted types is not enforced; several files can be chosen
// only when the input allows several.
void use_system_file_chooser(WebKitWebView* view);

}  // namespace hc
