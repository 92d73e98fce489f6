#include "gtk/native_answers.h"

#include <memory>
#include <optional>
#include <utility>

#include "core/asset_request.h"

namespace hc {
namespace {

constexpr int kOk = 200;
constexpr int kNoContent = 204;
constexpr int kNotFound = 404;

ResponseHeaders headers_with(std::optional<std::string> content_type) {
  // Neither an event nor a file is to be kept by any cache.
  ResponseHeaders headers = {allow_origin_header(), {"Cache-Control", "no-store"}};
  if (content_type) headers.emplace_back("Content-Type", std::move(*content_type));
  return headers;
}

void answer_empty(WebKitURISchemeRequest* request, int status) {
  finish_scheme_request(request, status, headers_with(std::nullopt), std::string());
}

void answer_poll(NativeFiles& files, WebKitURISchemeRequest* request) {
  // Held by the queue until answered; a poll never answered lets go of its request all the same.
  std::shared_ptr<WebKitURISchemeRequest> held(
      WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)),
      [](WebKitURISchemeRequest* held_request) { g_object_unref(held_request); });
  files.offers.poll([held](std::optional<std::string> event) {
    if (event) {
      finish_scheme_request(held.get(), kOk, headers_with("application/json"), std::move(*event));
    } else {
      answer_empty(held.get(), kNoContent);
    }
  });
}

struct FileRead {
  WebKitURISchemeRequest* request;
  std::string content_type;
};

void on_file_opened(GObject* file, GAsyncResult* result, gpointer read_data) {
  std::unique_ptr<FileRead> read(static_cast<FileRead*>(read_data));
  GFileInputStream* stream = g_file_read_finish(G_FILE(file), result, nullptr);
  // The size of what was opened, so the length matches the bytes the stream gives.
  GFileInfo* info = stream == nullptr
                        ? nullptr
                        : g_file_input_stream_query_info(stream, G_FILE_ATTRIBUTE_STANDARD_SIZE,
                                                         nullptr, nullptr);
  if (info == nullptr) {
    answer_empty(read->request, kNotFound);
  } else {
    const goffset size = g_file_info_get_size(info);
    // Given as a header too, for the page to know the size before the last byte.
    ResponseHeaders headers = headers_with(std::move(read->content_type));
    headers.emplace_back("Content-Length", std::to_string(size));
    finish_scheme_request(read->request, kOk, headers, G_INPUT_STREAM(stream), size);
    g_object_unref(info);
  }
  if (stream != nullptr) g_object_unref(stream);
  g_object_unref(read->request);
}

void answer_file(const NativeFiles& files, WebKitURISchemeRequest* request,
                 std::string_view handle) {
  const std::optional<std::string> path = files.handles.path_of(handle);
  if (!path) {
    answer_empty(request, kNotFound);
    return;
  }
  auto* read = new FileRead{WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)), offered_type(*path)};
  GFile* file = g_file_new_for_path(path->c_str());
  g_file_read_async(file, G_PRIORITY_DEFAULT, nullptr, on_file_opened, read);
  g_object_unref(file);
}

}  // namespace

void answer_native_request(NativeFiles& files, WebKitURISchemeRequest* request,
                           const NativeRoute& route) {
  if (files.view == nullptr || webkit_uri_scheme_request_get_web_view(request) != files.view) {
    answer_empty(request, kNotFound);
    return;
  }
  switch (route.kind) {
    case NativeRouteKind::offers:
      answer_poll(files, request);
      return;
    case NativeRouteKind::file:
      answer_file(files, request, route.handle);
      return;
    case NativeRouteKind::asset:
    case NativeRouteKind::not_found:
      answer_empty(request, kNotFound);
      return;
  }
}

void offer_file(NativeFiles& files, const std::string& path, FileArrival arrival) {
  const std::string handle = files.handles.add(path);
  if (std::optional<std::string> event = file_event(path, handle, arrival)) {
    files.offers.push(std::move(*event));
  }
}

}  // namespace hc
