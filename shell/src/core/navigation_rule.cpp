#include "core/navigation_rule.h"

#include "core/app_origin.h"

namespace hc {
namespace {

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool window_may_open(std::string_view uri) {
  const std::string_view blob = "blob:";
  if (starts_with(uri, blob)) uri.remove_prefix(blob.size());
  if (!starts_with(uri, kOrigin)) return false;
  // "hcipher://app" must end the authority: "hcipher://app.example" is another host.
  const std::string_view rest = uri.substr(kOrigin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

}  // namespace hc
