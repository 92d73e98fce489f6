#include "files/content_type_guess.h"

#include <gio/gio.h>

#include <memory>

#include "harbor/container_metadata.h"

namespace hc {

std::string guess_content_type(std::string_view file_name) {
  // The web view types a picked file by its last extension alone, not by whole-name patterns
  // (such as "Makefile") or content, so only the extension is given to the guess.
  const std::size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos) return std::string(kDefaultContentType);
  const std::string probe = "file" + std::string(file_name.substr(dot));
  // GIO calls a guess from the name alone uncertain whenever no content backs it, yet the web
  // view takes such a guess as it stands (".json" is application/json there), so it is kept.
  const std::unique_ptr<gchar, decltype(&g_free)> content_type(
      g_content_type_guess(probe.c_str(), nullptr, 0, nullptr), g_free);
  if (!content_type) return std::string(kDefaultContentType);
  const std::unique_ptr<gchar, decltype(&g_free)> mime(
      g_content_type_get_mime_type(content_type.get()), g_free);
  return mime ? std::string(mime.get()) : std::string(kDefaultContentType);
}

}  // namespace hc
