#include "core/native_route.h"

#include "core/file_handles.h"

namespace hc {
namespace {

constexpr std::string_view kNativePrefix = "/native/";
constexpr std::string_view kOffersPath = "offers";
constexpr std::string_view kFilePrefix = "file/";

}  // namespace

NativeRoute route_native_request(std::string_view path) {
  if (!path.starts_with(kNativePrefix)) return {};
  path.remove_prefix(kNativePrefix.size());
  if (path == kOffersPath) return {NativeRouteKind::offers, {}};
  if (path.starts_with(kFilePrefix)) {
    path.remove_prefix(kFilePrefix.size());
    if (is_file_handle(path)) return {NativeRouteKind::file, std::string(path)};
  }
  return {NativeRouteKind::not_found, {}};
}

}  // namespace hc
