/*
 * Turns a status, headers and a body into a finished WebKit scheme response. The stream overload
 * does the finishing; the string overload wraps its text in a memory stream and calls it. The pool
 * variant runs a closure as a GTask, then passes the result through the string overload back in
 * the main context the task was created from.
 */
#include "gtk/scheme_response.h"

#include <libsoup/soup.h>

#include <memory>
#include <utility>

namespace hc {
namespace {

void delete_body(gpointer body) { delete static_cast<std::string*>(body); }

using PoolAnswer = std::function<AssetResponse()>;

void delete_answer(gpointer answer) { delete static_cast<PoolAnswer*>(answer); }
void delete_response(gpointer response) { delete static_cast<AssetResponse*>(response); }

void answer_in_pool(GTask* task, gpointer, gpointer answer, GCancellable*) {
  g_task_return_pointer(task, new AssetResponse((*static_cast<PoolAnswer*>(answer))()),
                        delete_response);
}

// Propagating the pointer takes the response from the task, so the unique_ptr frees it here and
// delete_response serves only a result that was never collected.
void on_answered_in_pool(GObject*, GAsyncResult* result, gpointer request_data) {
  auto* request = WEBKIT_URI_SCHEME_REQUEST(request_data);
  std::unique_ptr<AssetResponse> answer(
      static_cast<AssetResponse*>(g_task_propagate_pointer(G_TASK(result), nullptr)));
  finish_scheme_request(request, answer->status, answer->headers, std::move(answer->body));
  g_object_unref(request);
}

}  // namespace

void finish_scheme_request(WebKitURISchemeRequest* request, int status,
                           const ResponseHeaders& headers, GInputStream* body, gint64 length) {
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(body, length);
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  SoupMessageHeaders* soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : headers) {
    soup_message_headers_append(soup_headers, name.c_str(), value.c_str());
    // The match is exact: a "content-type" in lower case would still be sent as a header but would
    // not set the response's type.
    if (name == "Content-Type") {
      webkit_uri_scheme_response_set_content_type(response, value.c_str());
    }
  }
  webkit_uri_scheme_response_set_http_headers(response, soup_headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

void finish_scheme_request(WebKitURISchemeRequest* request, int status,
                           const ResponseHeaders& headers, std::string body) {
  // The bytes point into this heap string without copying it, so it must live until the last
  // reference to them goes, which may be after this function returns.
  auto* held = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(held->data(), held->size(), delete_body, held);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  finish_scheme_request(request, status, headers, stream,
                        static_cast<gint64>(g_bytes_get_size(bytes)));
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void finish_scheme_request_in_pool(WebKitURISchemeRequest* request,
                                   std::function<AssetResponse()> answer) {
  // The reference keeps the request alive while the pool works; on_answered_in_pool drops it.
  GTask* task = g_task_new(nullptr, nullptr, on_answered_in_pool, g_object_ref(request));
  g_task_set_task_data(task, new PoolAnswer(std::move(answer)), delete_answer);
  g_task_run_in_thread(task, answer_in_pool);
  // The running task holds a reference of its own, so the closure set as its data stays valid.
  g_object_unref(task);
}

}  // namespace hc
