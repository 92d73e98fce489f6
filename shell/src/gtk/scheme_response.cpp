#include "gtk/scheme_response.h"

#include <libsoup/soup.h>

namespace hc {
namespace {

void delete_body(gpointer body) { delete static_cast<std::string*>(body); }

}  // namespace

void finish_scheme_request(WebKitURISchemeRequest* request, int status,
                           const ResponseHeaders& headers, GInputStream* body, gint64 length) {
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(body, length);
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  SoupMessageHeaders* soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : headers) {
    soup_message_headers_append(soup_headers, name.c_str(), value.c_str());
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
  auto* held = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(held->data(), held->size(), delete_body, held);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  finish_scheme_request(request, status, headers, stream,
                        static_cast<gint64>(g_bytes_get_size(bytes)));
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace hc
