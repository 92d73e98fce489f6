#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/asset_table.h"

namespace hc {

// What the origin sends back for one request, independent of any toolkit.
struct AssetResponse {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// The outcome of resolving a request path against the table.
struct ResolvedAsset {
  std::string path;                    // the decoded path without its leading "/"
  std::optional<std::string> content;  // the first candidate that exists and decompresses
};

// The header that lets the page's module scripts and workers read an answer of the origin; on
// every answer, assets and others alike.
std::pair<std::string, std::string> allow_origin_header();

// The path of a request address: query and fragment cut off, scheme and host removed.
std::string request_path(std::string_view uri);

// Finds the asset for a path; any path that names no asset falls back to the entry page.
ResolvedAsset resolve_asset(const AssetTable& table, std::string_view path);

// The full answer for a request address, success or failure.
AssetResponse answer_asset_request(const AssetTable& table, std::string_view uri);

}  // namespace hc
