#pragma once

#include <webkit/webkit.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/asset_request.h"

namespace hc {

using ResponseHeaders = std::vector<std::pair<std::string, std::string>>;

// Finishes `request` with `status`, `headers` (a "Content-Type" among them sets the type) and the
// `length` bytes of `body`, read as the web view asks for them.
void finish_scheme_request(WebKitURISchemeRequest* request, int status,
                           const ResponseHeaders& headers, GInputStream* body, gint64 length);

// Finishes `request` with `status`, `headers` and `body` held in memory.
void finish_scheme_request(WebKitURISchemeRequest* request, int status,
                           const ResponseHeaders& headers, std::string body);

// Works `answer` out on a pool thread (a decompression, a disk write), so the window stays
// responsive, and finishes `request` with it back on the main thread, where the web view expects
// it. `answer` may touch only what it holds itself.
void finish_scheme_request_in_pool(WebKitURISchemeRequest* request,
                                   std::function<AssetResponse()> answer);

}  // namespace hc
