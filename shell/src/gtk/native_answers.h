#pragma once

#include <webkit/webkit.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/native/file_offer.h"
#include "core/native/native_route.h"
#include "core/native/native_work.h"
#include "core/native/offer_queue.h"
#include "gtk/downloads.h"
#include "gtk/file_pinning.h"
#include "gtk/scheme_response.h"
#include "gtk/secret_clipboard.h"

namespace hc {

struct NativeFiles;

// The page's poll of a running job, answered when the job ends or after a while, whichever comes
// first.
struct HeldJobPoll {
  std::shared_ptr<WebKitURISchemeRequest> request;
  NativeRoute route;
  NativeFiles* files;
  // The source that answers it after the while; 0 once that source has run.
  guint timer = 0;
};

// What the shell keeps of the files the user gave the window, the work it does on them for the
// page, and the page's polls for them.
struct NativeFiles {
  NativeFiles();
  NativeFiles(const NativeFiles&) = delete;
  NativeFiles& operator=(const NativeFiles&) = delete;

  NativeWork work{download_folder()};
  OfferQueue offers;
  SecretClipboard clipboard;
  // The application's own web view: the only one whose requests reach these answers.
  WebKitWebView* view = nullptr;
  // Whether the folder dialog is open, holding the page's request.
  bool choosing_folder = false;
  std::list<HeldJobPoll> held_job_polls;
};

// Answers a request of the application origin that `route` sends to the shell: the poll, the
// file work, a notice, a copied secret, or 404.
void answer_native_request(NativeFiles& files, WebKitURISchemeRequest* request,
                           const NativeRoute& route);

// Opens (see pin_files) and pins the files and folders `offered`, away from the main thread;
// names each refused one on standard error, and offers every pinned one to the page in one event.
void offer_files(NativeFiles& files, std::vector<Offered> offered, FileArrival arrival);

}  // namespace hc
