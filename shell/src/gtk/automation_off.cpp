#include "gtk/automation.h"

namespace hc {

bool allow_automation(WebKitWebContext*) { return false; }

void hand_view_to_automation(WebKitWebView*) {}

}  // namespace hc
