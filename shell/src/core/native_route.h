#pragma once

#include <string>
#include <string_view>

namespace hc {

// Where a request of the application origin goes: the page's assets, or the shell's own
// answers under "/native/".
enum class NativeRouteKind {
  asset,      // not under "/native/": served from the asset table
  offers,     // "/native/offers": the long poll for files and drags
  file,       // "/native/file/<handle>": a file's bytes
  not_found,  // anything else under "/native/", a malformed handle included
};

struct NativeRoute {
  NativeRouteKind kind = NativeRouteKind::asset;
  std::string handle;  // for `file` only, and always of a handle's form
};

// Routes a request path (as request_path gives it). The path is taken as it is, undecoded: a
// handle is plain hexadecimal, so no escape can form one, and no escape reaches a file name.
NativeRoute route_native_request(std::string_view path);

}  // namespace hc
