/*
 * Registers the application's URI scheme with a web context and splits its requests two ways. The
 * path of each request picks a route: native routes are answered at once on the calling thread,
 * while assets and the memory report are worked out on a pool thread. An Origin, handed to WebKit
 * at registration, carries the borrowed asset table and native files to every request.
 */
#include "gtk/origin_scheme.h"

#include <memory>
#include <string>

#include "core/app_origin.h"
#include "core/asset_request.h"
#include "core/native/native_route.h"
#include "core/system_memory.h"
#include "gtk/scheme_response.h"

namespace hc {
namespace {

struct Origin {
  const AssetTable* assets;
  NativeFiles* files;
};

// Frees only the pair of pointers; what they point to belongs to the caller of serve_app_origin.
void delete_origin(gpointer origin) { delete static_cast<Origin*>(origin); }

void on_request(WebKitURISchemeRequest* request, gpointer origin_data) {
  const auto* origin = static_cast<const Origin*>(origin_data);
  const NativeRoute route =
      route_native_request(request_path(webkit_uri_scheme_request_get_uri(request)));
  if (route.kind != NativeRouteKind::asset) {
    answer_native_request(*origin->files, request, route);
    return;
  }
  // Resolution and decompression never block the main thread.
  finish_scheme_request_in_pool(
      request,
      [assets = origin->assets, uri = std::string(webkit_uri_scheme_request_get_uri(request))] {
        // Runs on a pool thread, so it uses its own copy of the URI and never the request.
        return request_path(uri) == kMemoryReportPath ? answer_memory_request()
                                                      : answer_asset_request(*assets, uri);
      });
}

}  // namespace

void serve_app_origin(WebKitWebContext* web_context, const AssetTable& assets, NativeFiles& files) {
  const std::string scheme(kOriginScheme);
  webkit_web_context_register_uri_scheme(web_context, scheme.c_str(), on_request,
                                         new Origin{&assets, &files}, delete_origin);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace hc
