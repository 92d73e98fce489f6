#include "gtk/native_answers.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "core/asset_request.h"
#include "core/native/desktop_notice.h"
#include "core/native/native_status.h"
#include "core/native/secret_clipboard.h"
#include "files/terminal_text.h"
#include "gtk/file_chooser.h"
#include "gtk/file_pinning.h"
#include "gtk/show_in_files.h"

namespace hc {
namespace {

using namespace native_status;

ResponseHeaders headers_with(std::optional<std::string> content_type) {
  // No answer, an event or a job's state, is to be kept by any cache.
  ResponseHeaders headers = {allow_origin_header(), {"Cache-Control", "no-store"}};
  if (content_type) headers.emplace_back("Content-Type", std::move(*content_type));
  return headers;
}

void answer_empty(WebKitURISchemeRequest* request, int status) {
  finish_scheme_request(request, status, headers_with(std::nullopt), std::string());
}

// A reference of its own to a request answered later; one never answered is let go of all the same.
std::shared_ptr<WebKitURISchemeRequest> hold(WebKitURISchemeRequest* request) {
  return {WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)),
          [](WebKitURISchemeRequest* held) { g_object_unref(held); }};
}

void answer_poll(NativeFiles& files, WebKitURISchemeRequest* request) {
  // Held by the queue until answered.
  auto held = hold(request);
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

// A running job's poll waits this long at most for the job to end: the page asks again as soon as
// it has an answer, so the bar still moves at this pace while a job's end is heard at once.
constexpr guint kJobPollHoldMs = 150;

void answer_held_job_poll(NativeFiles& files, std::list<HeldJobPoll>::iterator held) {
  if (held->timer != 0) g_source_remove(held->timer);
  answer_work(files.work, held->request.get(), held->route);
  files.held_job_polls.erase(held);
}

gboolean on_job_poll_due(gpointer data) {
  auto* due = static_cast<HeldJobPoll*>(data);
  due->timer = 0;
  std::list<HeldJobPoll>& held = due->files->held_job_polls;
  answer_held_job_poll(
      *due->files,
      std::find_if(held.begin(), held.end(), [due](const HeldJobPoll& at) { return &at == due; }));
  return G_SOURCE_REMOVE;
}

// Runs on the main thread after a job has ended on its own.
gboolean on_job_ended(gpointer data) {
  auto& files = *static_cast<NativeFiles*>(data);
  for (auto at = files.held_job_polls.begin(); at != files.held_job_polls.end();) {
    const auto next = std::next(at);
    if (!files.work.job_running(at->route.handle)) answer_held_job_poll(files, at);
    at = next;
  }
  return G_SOURCE_REMOVE;
}

void answer_job_poll(NativeFiles& files, WebKitURISchemeRequest* request,
                     const NativeRoute& route) {
  if (!files.work.job_running(route.handle)) {
    answer_work(files.work, request, route);
    return;
  }
  HeldJobPoll& held = files.held_job_polls.emplace_back(HeldJobPoll{hold(request), route, &files});
  held.timer = g_timeout_add(kJobPollHoldMs, on_job_poll_due, &held);
}

// Shown by the desktop even while the window is in the background; one at a time, a newer notice
// replacing the older.
void answer_notice(WebKitURISchemeRequest* request) {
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

// A secret the page copies, a decrypted text: its body is wiped once on the clipboard, as a
// password's is once used.
void answer_clipboard(SecretClipboard& clipboard, WebKitURISchemeRequest* request) {
  std::string body = body_of(request);
  const bool text = is_clipboard_text(body);
  if (text) clipboard.copy(body);
  OPENSSL_cleanse(body.data(), body.size());
  answer_empty(request, text ? kNoContent : kBadRequest);
}

// Holds the request while the folder dialog is open; one dialog at a time.
void answer_choose_folder(NativeFiles& files, WebKitURISchemeRequest* request) {
  if (files.choosing_folder) {
    answer_empty(request, kConflict);
    return;
  }
  files.choosing_folder = true;
  g_object_ref(request);
  choose_folder(files.view, [&files, request](const std::shared_ptr<const PinnedFile>& folder) {
    files.choosing_folder = false;
    if (folder) {
      AssetResponse response = response_of(files.work.chosen_folder(folder));
      finish_scheme_request(request, response.status, response.headers, std::move(response.body));
    } else {
      answer_empty(request, kNoContent);
    }
    g_object_unref(request);
  });
}

// Opens the file manager where the job's result was saved last.
void answer_job_show(const NativeWork& work, WebKitURISchemeRequest* request,
                     const NativeRoute& route) {
  auto saved = work.latest_save(route.handle);
  if (const auto* refused = std::get_if<NativeAnswer>(&saved)) {
    answer_empty(request, refused->status);
    return;
  }
  show_in_files(std::get<std::filesystem::path>(saved));
  answer_empty(request, kNoContent);
}

}  // namespace

NativeFiles::NativeFiles() {
  // From a job's own thread: the held polls are answered on the main thread.
  work.on_job_end([this] { g_idle_add(on_job_ended, this); });
}

void answer_native_request(NativeFiles& files, WebKitURISchemeRequest* request,
                           const NativeRoute& route) {
  if (files.view == nullptr || webkit_uri_scheme_request_get_web_view(request) != files.view) {
    answer_empty(request, kNotFound);
    return;
  }
  const NativeRouteRow* row = route_row(route.kind);
  if (row == nullptr) {
    answer_empty(request, kNotFound);
    return;
  }
  if (method_of(request) != row->method) {
    answer_empty(request, kWrongMethod);
    return;
  }
  switch (row->part) {
    case NativePart::offers:
      answer_poll(files, request);
      return;
    case NativePart::notice:
      answer_notice(request);
      return;
    case NativePart::clipboard:
      answer_clipboard(files.clipboard, request);
      return;
    case NativePart::work:
      if (route.kind == NativeRouteKind::choose_folder) {
        answer_choose_folder(files, request);
      } else if (route.kind == NativeRouteKind::job) {
        answer_job_poll(files, request, route);
      } else if (route.kind == NativeRouteKind::job_show) {
        answer_job_show(files.work, request, route);
      } else {
        answer_work(files.work, request, route);
      }
      return;
  }
}

void offer_files(NativeFiles& files, std::vector<Offered> offered, FileArrival arrival) {
  pin_files(std::move(offered), [&files, arrival](const PinResult& pinned) {
    for (const std::string& line : pinned.refusals) tell(line);
    std::vector<OfferedItem> items;
    for (const auto& file : pinned.files) {
      if (file) items.emplace_back(file, files.work.add_file(file));
    }
    if (!items.empty()) files.offers.push(files_event(items, arrival));
  });
}

}  // namespace hc
