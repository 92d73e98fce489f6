#pragma once

#include <gtk/gtk.h>

#include "gtk/native_answers.h"

namespace hc {

// Before `window` closes while a sealed or opened file was never saved, asks over it whether to
// save it, close without it, or stay, in the page's current language; saving saves each such file
// as its panel's button does, then closes. The page gives the texts and does the saves; without an
// answer from it, the window closes as asked.
void ask_before_losing_results(GtkWindow* window, NativeFiles& files);

}  // namespace hc
