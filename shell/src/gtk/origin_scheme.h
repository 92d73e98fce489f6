#pragma once

#include <webkit/webkit.h>

#include "core/asset_table.h"
#include "gtk/native_answers.h"

namespace hc {

// Registers the application origin's scheme with `web_context` as a secure, CORS-enabled scheme
// and answers each of its requests from `assets` on GLib's task thread pool, and those under
// "/native/" from `files`. Both must outlive the web context.
void serve_app_origin(WebKitWebContext* web_context, const AssetTable& assets, NativeFiles& files);

}  // namespace hc
