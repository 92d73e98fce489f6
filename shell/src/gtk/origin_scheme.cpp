#include "gtk/origin_scheme.h"

#include <libsoup/soup.h>

#include <memory>
#include <string>

#include "core/app_origin.h"
#include "core/asset_request.h"
#include "core/system_memory.h"

namespace hc {
namespace {

struct Job {
  const AssetTable* assets;
  std::string uri;
};

void delete_job(gpointer job) { delete static_cast<Job*>(job); }
void delete_response(gpointer response) { delete static_cast<AssetResponse*>(response); }
void delete_body(gpointer body) { delete static_cast<std::string*>(body); }

// Runs on a pool thread: resolution and decompression never block the main thread.
void answer_in_thread(GTask* task, gpointer, gpointer job_data, GCancellable*) {
  const auto* job = static_cast<const Job*>(job_data);
  auto* response = new AssetResponse(request_path(job->uri) == kMemoryReportPath
                                         ? answer_memory_request()
                                         : answer_asset_request(*job->assets, job->uri));
  g_task_return_pointer(task, response, delete_response);
}

void finish_request(WebKitURISchemeRequest* request, AssetResponse& answer) {
  auto* body = new std::string(std::move(answer.body));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(), delete_body, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, answer.status, nullptr);

  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : answer.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
    if (name == "Content-Type") {
      webkit_uri_scheme_response_set_content_type(response, value.c_str());
    }
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);

  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// Back on the main thread, where the web view expects the answer.
void on_answered(GObject*, GAsyncResult* result, gpointer request_data) {
  auto* request = WEBKIT_URI_SCHEME_REQUEST(request_data);
  std::unique_ptr<AssetResponse> answer(
      static_cast<AssetResponse*>(g_task_propagate_pointer(G_TASK(result), nullptr)));
  finish_request(request, *answer);
  g_object_unref(request);
}

void on_request(WebKitURISchemeRequest* request, gpointer assets) {
  GTask* task = g_task_new(nullptr, nullptr, on_answered, g_object_ref(request));
  g_task_set_task_data(
      task,
      new Job{static_cast<const AssetTable*>(assets), webkit_uri_scheme_request_get_uri(request)},
      delete_job);
  g_task_run_in_thread(task, answer_in_thread);
  g_object_unref(task);
}

}  // namespace

void serve_app_origin(WebKitWebContext* web_context, const AssetTable& assets) {
  const std::string scheme(kOriginScheme);
  webkit_web_context_register_uri_scheme(web_context, scheme.c_str(), on_request,
                                         const_cast<AssetTable*>(&assets), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace hc
