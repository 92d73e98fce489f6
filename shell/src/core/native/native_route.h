#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace hc {

// Where a request of the application origin goes: the page's assets, or the shell's own
// answers under "/native/" (docs/window.md, "Routes").
enum class NativeRouteKind {
  asset,  // not under "/native/": served from the asset table
  offers,
  chosen,
  choose_folder,
  upload,
  upload_piece,
  seal,
  open,
  job,
  job_cancel,
  job_save,
  job_discard,
  job_show,
  notice,
  clipboard,
  not_found,  // anything else under "/native/", a malformed handle included
};

// The part of the shell that serves a route.
enum class NativePart {
  work,       // the file work: files, uploads and jobs
  offers,     // the long poll for files and drags
  notice,     // desktop notifications
  clipboard,  // secrets copied to the clipboard
};

// One row of the routes table: the method, the path as the document writes it, with "<handle>"
// or "<job>" standing for a handle's form, the kind and its name, and the part that serves it.
struct NativeRouteRow {
  std::string_view method;
  std::string_view path;
  NativeRouteKind kind;
  std::string_view kind_name;
  NativePart part;
};

// The routes, as docs/window.md lists them; the one place the shell names them.
inline constexpr std::array<NativeRouteRow, 14> kNativeRoutes = {{
    {"GET", "/native/offers", NativeRouteKind::offers, "offers", NativePart::offers},
    {"POST", "/native/chosen", NativeRouteKind::chosen, "chosen", NativePart::work},
    {"POST", "/native/choose-folder", NativeRouteKind::choose_folder, "choose_folder",
     NativePart::work},
    {"POST", "/native/upload", NativeRouteKind::upload, "upload", NativePart::work},
    {"POST", "/native/upload/<handle>", NativeRouteKind::upload_piece, "upload_piece",
     NativePart::work},
    {"POST", "/native/seal/<handle>", NativeRouteKind::seal, "seal", NativePart::work},
    {"POST", "/native/open/<handle>", NativeRouteKind::open, "open", NativePart::work},
    {"GET", "/native/job/<job>", NativeRouteKind::job, "job", NativePart::work},
    {"POST", "/native/job/<job>/cancel", NativeRouteKind::job_cancel, "job_cancel",
     NativePart::work},
    {"POST", "/native/job/<job>/save", NativeRouteKind::job_save, "job_save", NativePart::work},
    {"POST", "/native/job/<job>/discard", NativeRouteKind::job_discard, "job_discard",
     NativePart::work},
    {"POST", "/native/job/<job>/show", NativeRouteKind::job_show, "job_show", NativePart::work},
    {"POST", "/native/notice", NativeRouteKind::notice, "notice", NativePart::notice},
    {"POST", "/native/clipboard", NativeRouteKind::clipboard, "clipboard", NativePart::clipboard},
}};

struct NativeRoute {
  NativeRouteKind kind = NativeRouteKind::asset;
  // The file handle or job the route names, and always of a handle's form; empty for the rest.
  std::string handle;
};

// Routes a request path (as request_path gives it). The path is taken as it is, undecoded: a
// handle is plain hexadecimal, so no escape can form one, and no escape reaches a file name.
NativeRoute route_native_request(std::string_view path);

// The row of a route; none for `asset` and `not_found`.
const NativeRouteRow* route_row(NativeRouteKind kind);

// The method a route answers: "GET" for reading, "POST" for what sends a body or changes state.
std::string_view route_method(NativeRouteKind kind);

}  // namespace hc
