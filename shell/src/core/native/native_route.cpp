/*
 * Matches a request path against kNativeRoutes row by row, and finds a kind's row and method in
 * the same table.
 */
#include "core/native/native_route.h"

#include "core/native/file_handles.h"

namespace hc {

NativeRoute route_native_request(std::string_view path) {
  constexpr std::string_view kNative = "/native/";
  if (!path.starts_with(kNative)) return {};
  for (const NativeRouteRow& row : kNativeRoutes) {
    // "<prefix><placeholder><suffix>", or a fixed path.
    const std::size_t open = row.path.find('<');
    if (open == std::string_view::npos) {
      if (path == row.path) return {row.kind, {}};
      continue;
    }
    const std::string_view prefix = row.path.substr(0, open);
    const std::string_view suffix = row.path.substr(row.path.find('>', open) + 1);
    // The length check keeps prefix and suffix from overlapping, so the subtraction below cannot
    // wrap.
    if (path.size() < prefix.size() + suffix.size() || !path.starts_with(prefix) ||
        !path.ends_with(suffix)) {
      continue;
    }
    const std::string_view handle =
        path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    // A cancel path also fits the plain job row, with "<job>/cancel" as its handle; the slash
    // fails this check and the search goes on to the cancel row.
    if (is_file_handle(handle)) return {row.kind, std::string(handle)};
  }
  return {NativeRouteKind::not_found, {}};
}

const NativeRouteRow* route_row(NativeRouteKind kind) {
  for (const NativeRouteRow& row : kNativeRoutes) {
    if (row.kind == kind) return &row;
  }
  return nullptr;
}

std::string_view route_method(NativeRouteKind kind) {
  const NativeRouteRow* row = route_row(kind);
  // With no row the method is GET, so NativeWork::answer gives an unknown path 404 on GET but 405
  // on POST.
  return row != nullptr ? row->method : "GET";
}

}  // namespace hc
