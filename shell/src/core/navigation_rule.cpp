#include "core/navigation_rule.h"

#include "core/app_origin.h"

namespace hc {
namespace {

bool on_origin(std::string_view uri) {
  if (!uri.starts_with(kOrigin)) return false;
  // "hcipher://app" must end the authority: "hcipher://app.example" is another host.
  const std::string_view rest = uri.substr(kOrigin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

}  // namespace

Navigation judge_navigation(std::string_view uri) {
  if (on_origin(uri)) return Navigation::open;
  const std::string_view blob = "blob:";
  if (uri.starts_with(blob) && on_origin(uri.substr(blob.size()))) return Navigation::download;
  if (uri.starts_with("data:")) return Navigation::download;
  return Navigation::refuse;
}

bool may_display(std::string_view uri, std::string_view mime_type) {
  return on_origin(uri) && mime_type == "text/html";
}

}  // namespace hc
