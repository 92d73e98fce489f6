#include "core/navigation_rule.h"

#include "core/app_origin.h"

namespace hc {

bool window_may_open(std::string_view uri) {
  const std::string_view blob = "blob:";
  if (uri.starts_with(blob)) uri.remove_prefix(blob.size());
  if (!uri.starts_with(kOrigin)) return false;
  // "hcipher://app" must end the authority: "hcipher://app.example" is another host.
  const std::string_view rest = uri.substr(kOrigin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

}  // namespace hc
