#pragma once

#include <webkit/webkit.h>

#include <string>
#include <utility>
#include <vector>

namespace hc {

using ResponseHeaders = std::vector<std::pair<std::string, std::string>>;

// Finishes `request` with `status`, `headers` (a "Content-Type" among them sets the type) and the
// `length` bytes of `body`, read as the web view asks for them.
void finish_scheme_request(WebKitURISchemeRequest* request, int status,
                           const ResponseHeaders& headers, GInputStream* body, gint64 length);

// Finishes `request` with `status`, `headers` and `body` held in memory.
void finish_scheme_request(WebKitURISchemeRequest* request, int status,
                           const ResponseHeaders& headers, std::string body);

}  // namespace hc
