#pragma once

#include <webkit/webkit.h>

#include "core/asset_table.h"

namespace hc {

// Registers the application origin's scheme with `web_context` as a secure, CORS-enabled scheme
// and answers each of its requests from `assets` on GLib's task thread pool. `assets` must
// outlive the web context.
void serve_app_origin(WebKitWebContext* web_context, const AssetTable& assets);

}  // namespace hc
