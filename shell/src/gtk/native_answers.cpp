#include "gtk/native_answers.h"

#include <openssl/crypto.h>

#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "cli/terminal_text.h"
#include "core/asset_request.h"
#include "core/desktop_notice.h"
#include "core/file_arguments.h"

namespace hc {
namespace {

constexpr int kOk = 200;
constexpr int kNoContent = 204;
constexpr int kBadRequest = 400;
constexpr int kNotFound = 404;
constexpr int kWrongMethod = 405;

ResponseHeaders headers_with(std::optional<std::string> content_type) {
  // No answer, an event or a job's state, is to be kept by any cache.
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

// A JSON answer, or an empty one.
AssetResponse response_of(NativeAnswer answer) {
  if (answer.json.empty()) return {answer.status, headers_with(std::nullopt), {}};
  return {answer.status, headers_with("application/json"), std::move(answer.json)};
}

// The request's body, read whole: a password, a small JSON text, or one piece of an upload. A
// buffer it outgrows is wiped before it goes, since it may hold a password.
std::string body_of(WebKitURISchemeRequest* request) {
  std::string body;
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (stream == nullptr) return body;
  constexpr gsize kChunk = 1 << 20;
  gsize got = 0;
  do {
    const std::size_t at = body.size();
    if (body.capacity() < at + kChunk) {
      std::string larger;
      larger.reserve(2 * at + kChunk);
      larger.assign(body);
      OPENSSL_cleanse(body.data(), body.size());
      body.swap(larger);
    }
    body.resize(at + kChunk);
    if (!g_input_stream_read_all(stream, body.data() + at, kChunk, &got, nullptr, nullptr)) got = 0;
    body.resize(at + got);
  } while (got == kChunk);
  g_object_unref(stream);
  return body;
}

// The request's method; WebKit gives none for a plain load, which is a GET.
std::string_view method_of(WebKitURISchemeRequest* request) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  return method != nullptr ? method : "GET";
}

void answer_work(NativeWork& work, WebKitURISchemeRequest* request, const NativeRoute& route) {
  std::string body = body_of(request);
  auto answer = work.answer(route, method_of(request), body);
  if (auto* now = std::get_if<NativeAnswer>(&answer)) {
    AssetResponse response = response_of(std::move(*now));
    finish_scheme_request(request, response.status, response.headers, std::move(response.body));
    return;
  }
  // Disk work runs on a pool thread, so the window stays responsive while it writes.
  finish_scheme_request_in_pool(request, [deferred = std::move(std::get<DeferredAnswer>(answer))] {
    return response_of(deferred());
  });
}

// Shown by the desktop even while the window is in the background; one at a time, a newer notice
// replacing the older.
void answer_notice(WebKitURISchemeRequest* request) {
  if (method_of(request) != route_method(NativeRouteKind::notice)) {
    answer_empty(request, kWrongMethod);
    return;
  }
  const std::optional<DesktopNotice> notice = read_desktop_notice(body_of(request));
  if (!notice) {
    answer_empty(request, kBadRequest);
    return;
  }
  GNotification* shown = g_notification_new(notice->title.c_str());
  g_notification_set_body(shown, notice->body.c_str());
  g_application_send_notification(g_application_get_default(), "file-work", shown);
  g_object_unref(shown);
  answer_empty(request, kNoContent);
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
    case NativeRouteKind::asset:
    case NativeRouteKind::not_found:
      answer_empty(request, kNotFound);
      return;
    case NativeRouteKind::notice:
      answer_notice(request);
      return;
    case NativeRouteKind::chosen:
    case NativeRouteKind::upload:
    case NativeRouteKind::upload_piece:
    case NativeRouteKind::seal:
    case NativeRouteKind::open:
    case NativeRouteKind::job:
    case NativeRouteKind::job_cancel:
    case NativeRouteKind::job_save:
    case NativeRouteKind::job_discard:
      answer_work(files.work, request, route);
      return;
  }
}

bool offer_file(NativeFiles& files, GFile* file, FileArrival arrival) {
  // A file with no path is another machine's, known by its URI alone.
  char* path = g_file_get_path(file);
  char* given = path != nullptr ? path : g_file_get_uri(file);
  std::variant<std::string, Refused> local = local_file(given);
  if (const auto* refused = std::get_if<Refused>(&local)) {
    tell(refusal_line(g_get_prgname(), given, *refused));
  }
  g_free(given);
  const auto* resolved = std::get_if<std::string>(&local);
  if (resolved == nullptr) return false;
  const std::string handle = files.work.add_file(*resolved);
  if (std::optional<std::string> event = file_event(*resolved, handle, arrival)) {
    files.offers.push(std::move(*event));
  }
  return true;
}

}  // namespace hc
