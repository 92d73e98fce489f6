#pragma once

#include <webkit/webkit.h>

#include "gtk/native_answers.h"

namespace hc {

// Takes files dragged onto `view` from other programs before the page can: their paths go to
// `files` and only the events reach the page, so no path is ever typed into a text field.
void accept_file_drops(WebKitWebView* view, NativeFiles& files);

}  // namespace hc
