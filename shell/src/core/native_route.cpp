/*
 * Turns a request path into a route by going through two tables, fixed paths first and then paths
 * that carry a handle, and tells which HTTP method a route answers. A path outside the prefix gets
 * the default route, an asset; one under it that fits no entry becomes not_found.
 */
#include "core/native_route.h"

#include <array>
#include <utility>

#include "core/file_handles.h"

namespace hc {
namespace {

constexpr std::string_view kNativePrefix = "/native/";

// The routes of a fixed path.
constexpr std::array<std::pair<std::string_view, NativeRouteKind>, 4> kFixed = {{
    {"offers", NativeRouteKind::offers},
    {"chosen", NativeRouteKind::chosen},
    {"upload", NativeRouteKind::upload},
    {"notice", NativeRouteKind::notice},
}};

// The routes of "<prefix><handle><suffix>".
struct Named {
  std::string_view prefix;
  std::string_view suffix;
  NativeRouteKind kind;
};
constexpr std::array<Named, 7> kNamed = {{
    {"seal/", "", NativeRouteKind::seal},
    {"open/", "", NativeRouteKind::open},
    {"upload/", "", NativeRouteKind::upload_piece},
    {"job/", "", NativeRouteKind::job},
    {"job/", "/cancel", NativeRouteKind::job_cancel},
    {"job/", "/save", NativeRouteKind::job_save},
    {"job/", "/discard", NativeRouteKind::job_discard},
}};

}  // namespace

NativeRoute route_native_request(std::string_view path) {
  if (!path.starts_with(kNativePrefix)) return {};
  path.remove_prefix(kNativePrefix.size());
  for (const auto& [fixed, kind] : kFixed) {
    if (path == fixed) return {kind, {}};
  }
  for (const Named& named : kNamed) {
    // The size check keeps prefix and suffix from overlapping: "job/save" has 8 characters and
    // matches both "job/" and "/save", which need 9, so the length computed below would wrap
    // around.
    if (path.size() < named.prefix.size() + named.suffix.size() ||
        !path.starts_with(named.prefix) || !path.ends_with(named.suffix)) {
      continue;
    }
    const std::string_view handle =
        path.substr(named.prefix.size(), path.size() - named.prefix.size() - named.suffix.size());
    // A path can fit several entries: "job/<handle>/save" also fits the bare "job/" one, leaving
    // "<handle>/save" as the handle. Refusing that form lets the loop go on to the right entry.
    if (is_file_handle(handle)) return {named.kind, std::string(handle)};
  }
  return {NativeRouteKind::not_found, {}};
}

std::string_view route_method(NativeRouteKind kind) {
  // Without a default label, a compiler can warn about a kind added to the enum but not here.
  switch (kind) {
    case NativeRouteKind::asset:
    case NativeRouteKind::offers:
    case NativeRouteKind::job:
    case NativeRouteKind::not_found:
      break;
    case NativeRouteKind::chosen:
    case NativeRouteKind::upload:
    case NativeRouteKind::upload_piece:
    case NativeRouteKind::seal:
    case NativeRouteKind::open:
    case NativeRouteKind::job_cancel:
    case NativeRouteKind::job_save:
    case NativeRouteKind::job_discard:
    case NativeRouteKind::notice:
      return "POST";
  }
  return "GET";
}

}  // namespace hc
