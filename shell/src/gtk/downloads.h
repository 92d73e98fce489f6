#pragma once

#include <webkit/webkit.h>

namespace hc {

// Accepts every download started in `session` and saves it in the user's download folder (the
// current directory when there is none) under a free, numbered form of the page's name. A save
// is written under a hidden name and takes its real name only once complete; a failed save
// leaves nothing and is reported in a message over the window.
void save_downloads(WebKitNetworkSession* session);

// Cancels the saves still being written and removes what they wrote, for a quit that must not
// leave a cut-off file behind.
void cancel_running_saves();

}  // namespace hc
