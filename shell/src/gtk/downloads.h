#pragma once

#include <webkit/webkit.h>

namespace hc {

// Accepts every download started in `session` and saves it in the user's download folder (the
// current directory when there is none) under a free, numbered form of the page's name.
void save_downloads(WebKitNetworkSession* session);

}  // namespace hc
