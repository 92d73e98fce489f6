/*
 * Judges addresses by their text alone; navigation, display and save names share one origin test,
 * so a change to it affects all three.
 */
#include "core/navigation_rule.h"

#include "core/app_origin.h"
#include "core/url_path_decoding.h"

namespace hc {
namespace {

bool on_origin(std::string_view uri) {
  if (!uri.starts_with(kOrigin)) return false;
  // "hcipher://app" must end the authority: "hcipher://app.example" is another host.
  const std::string_view rest = uri.substr(kOrigin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

constexpr std::string_view kBlob = "blob:";

// A blob address carries its creator's origin right after "blob:", so the remainder can go through
// the same test.
bool is_page_blob(std::string_view uri) {
  return uri.starts_with(kBlob) && on_origin(uri.substr(kBlob.size()));
}

}  // namespace

Navigation judge_navigation(std::string_view uri) {
  if (on_origin(uri)) return Navigation::open;
  if (is_page_blob(uri)) return Navigation::download;
  if (uri.starts_with("data:")) return Navigation::download;
  return Navigation::refuse;
}

bool may_display(std::string_view uri, std::string_view mime_type) {
  return on_origin(uri) && mime_type == "text/html";
}

std::optional<std::string> page_save_name(std::string_view uri) {
  const std::size_t hash = uri.find('#');
  // The check for npos must come before the substr: npos + 1 wraps to 0 and would return the whole
  // address as the name.
  if (!is_page_blob(uri) || hash == std::string_view::npos) return std::nullopt;
  return percent_decode(uri.substr(hash + 1));
}

}  // namespace hc
