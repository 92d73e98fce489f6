/*
 * Turns a request address into a status, headers and a body taken from the asset table. The
 * address is cut down to its path, the path is decoded and tried under a few keys, and what is
 * found, or not, becomes a 200 or a 500. The decoded path travels along with the content, since
 * the content type is derived from both.
 */
#include "core/asset_request.h"

#include <array>

#include "core/app_origin.h"
#include "core/content_type.h"
#include "core/url_path_decoding.h"
#include "harbor/utf8.h"

namespace hc {

std::pair<std::string, std::string> allow_origin_header() {
  return {"Access-Control-Allow-Origin", std::string(kOrigin)};
}

std::string request_path(std::string_view uri) {
  uri = uri.substr(0, uri.find_first_of("?#"));
  const std::size_t scheme_end = uri.find("://");
  if (scheme_end == std::string_view::npos) return std::string(uri);
  const std::size_t path_start = uri.find('/', scheme_end + 3);
  return path_start == std::string_view::npos ? std::string() : std::string(uri.substr(path_start));
}

ResolvedAsset resolve_asset(const AssetTable& table, std::string_view path) {
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string decoded = utf8_with_replacement(percent_decode(path));
  if (decoded.empty()) {
    decoded = "index.html";
  } else if (decoded.starts_with('/')) {
    decoded.erase(0, 1);
  }

  // "/docs/" is tried as "/docs", "/docs.html" and "/docs/index.html" before the entry page.
  const std::array candidates = {
      "/" + decoded,
      "/" + decoded + ".html",
      "/" + decoded + "/index.html",
      std::string("/index.html"),
  };
  for (const std::string& key : candidates) {
    // The path returned is the one asked for, even when a later key supplied the content.
    if (auto content = table.read(key)) return {std::move(decoded), std::move(content)};
  }
  return {std::move(decoded), std::nullopt};
}

AssetResponse answer_asset_request(const AssetTable& table, std::string_view uri) {
  ResolvedAsset resolved = resolve_asset(table, request_path(uri));
  const std::pair<std::string, std::string> allow_origin = allow_origin_header();
  if (!resolved.content) {
    return {
        500, {{"Content-Type", "text/plain"}, allow_origin}, "asset not found: " + resolved.path};
  }
  std::string type(content_type_for(resolved.path, *resolved.content));
  return {200, {{"Content-Type", std::move(type)}, allow_origin}, std::move(*resolved.content)};
}

}  // namespace hc
