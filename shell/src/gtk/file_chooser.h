#pragma once

#include <webkit/webkit.h>

#include <functional>
#include <memory>

#include "core/native/pinned_file.h"
#include "gtk/native_answers.h"

namespace hc {

// Answers the page's file inputs with the system's file dialog. The dialog has no type filter of
// its own, so an input's list of accepted types is not enforced; several files can be chosen
// only when the input allows several. The chosen paths are registered in `files`.
void use_system_file_chooser(WebKitWebView* view, NativeFiles& files);

// Shows the system's folder dialog over the view's window, and hands `chosen` the folder chosen,
// resolved and pinned as an offered one is (the refusal named on standard error), or null when
// the dialog was cancelled or the folder refused.
void choose_folder(WebKitWebView* view,
                   std::function<void(std::shared_ptr<const PinnedFile>)> chosen);

}  // namespace hc
