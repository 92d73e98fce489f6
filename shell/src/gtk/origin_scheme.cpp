#include "gtk/origin_scheme.h"

#include <memory>
#include <string>

#include "core/app_origin.h"
#include "core/asset_request.h"
#include "core/native_route.h"
#include "core/system_memory.h"
#include "gtk/scheme_response.h"

namespace hc {
namespace {

struct Job {
  const AssetTable* assets;
  std::string uri;
};

void delete_job(gpointer job) { delete static_cast<Job*>(job); }
void delete_response(gpointer response) { delete static_cast<AssetResponse*>(response); }

// Runs on a pool thread: resolution and decompression never block the main thread.
void answer_in_thread(GTask* task, gpointer, gpointer job_data, GCancellable*) {
  const auto* job = static_cast<const Job*>(job_data);
  auto* response = new AssetResponse(request_path(job->uri) == kMemoryReportPath
                                         ? answer_memory_request()
                                         : answer_asset_request(*job->assets, job->uri));
  g_task_return_pointer(task, response, delete_response);
}

// Back on the main thread, where the web view expects the answer.
void on_answered(GObject*, GAsyncResult* result, gpointer request_data) {
  auto* request = WEBKIT_URI_SCHEME_REQUEST(request_data);
  std::unique_ptr<AssetResponse> answer(
      static_cast<AssetResponse*>(g_task_propagate_pointer(G_TASK(result), nullptr)));
  finish_scheme_request(request, answer->status, answer->headers, std::move(answer->body));
  g_object_unref(request);
}

struct Origin {
  const AssetTable* assets;
  NativeFiles* files;
};

void delete_origin(gpointer origin) { delete static_cast<Origin*>(origin); }

void on_request(WebKitURISchemeRequest* request, gpointer origin_data) {
  const auto* origin = static_cast<const Origin*>(origin_data);
  const NativeRoute route =
      route_native_request(request_path(webkit_uri_scheme_request_get_uri(request)));
  if (route.kind != NativeRouteKind::asset) {
    answer_native_request(*origin->files, request, route);
    return;
  }
  GTask* task = g_task_new(nullptr, nullptr, on_answered, g_object_ref(request));
  g_task_set_task_data(task, new Job{origin->assets, webkit_uri_scheme_request_get_uri(request)},
                       delete_job);
  g_task_run_in_thread(task, answer_in_thread);
  g_object_unref(task);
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
