#pragma once

#include <string>
#include <string_view>

namespace hc {

// Where a request of the application origin goes: the page's assets, or the shell's own
// answers under "/native/".
enum class NativeRouteKind {
  asset,         // not under "/native/": served from the asset table
  offers,        // "/native/offers": the long poll for files and drags
  chosen,        // "/native/chosen": the handle of a file the user chose in the file dialog
  upload,        // "/native/upload": a new upload of a file the shell does not know
  upload_piece,  // "/native/upload/<handle>": the next bytes of an upload
  seal,          // "/native/seal/<handle>": seal a file into a container; the body is the password
  open,          // "/native/open/<handle>": open a container; the body is the password
  job,           // "/native/job/<job>": how a job is going
  job_cancel,    // "/native/job/<job>/cancel"
  job_save,      // "/native/job/<job>/save"
  job_discard,   // "/native/job/<job>/discard"
  notice,        // "/native/notice": a desktop notification the page asks for
  not_found,     // anything else under "/native/", a malformed handle included
};

struct NativeRoute {
  NativeRouteKind kind = NativeRouteKind::asset;
  // The file handle or job the route names, and always of a handle's form; empty for the rest.
  std::string handle;
};

// Routes a request path (as request_path gives it). The path is taken as it is, undecoded: a
// handle is plain hexadecimal, so no escape can form one, and no escape reaches a file name.
NativeRoute route_native_request(std::string_view path);

// The method a route answers: "GET" for reading, "POST" for what sends a body or changes state.
std::string_view route_method(NativeRouteKind kind);

}  // namespace hc
