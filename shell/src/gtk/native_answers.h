#pragma once

#include <webkit/webkit.h>

#include <string>

#include "core/file_offer.h"
#include "core/native_route.h"
#include "core/native_work.h"
#include "core/offer_queue.h"
#include "gtk/downloads.h"
#include "gtk/scheme_response.h"

namespace hc {

// What the shell keeps of the files the user gave the window, the work it does on them for the
// page, and the page's poll for them.
struct NativeFiles {
  NativeWork work{download_folder()};
  OfferQueue offers;
  // The application's own web view: the only one whose requests reach these answers.
  WebKitWebView* view = nullptr;
};

// Answers a request of the application origin that `route` sends to the shell: the poll, a
// file's bytes streamed from disk, the file work, or 404.
void answer_native_request(NativeFiles& files, WebKitURISchemeRequest* request,
                           const NativeRoute& route);

// Registers the local, real file that `file` names, resolved in this process (local_file), and
// announces it to the page; a readable file is announced. One that local_file refuses is named on
// standard error instead, and false returned.
bool offer_file(NativeFiles& files, GFile* file, FileArrival arrival);

}  // namespace hc
