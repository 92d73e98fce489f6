#include "harbor/container_metadata.h"

#include <nlohmann/json.hpp>

#include "harbor/json_members.h"
#include "harbor/utf8.h"

namespace hc {

std::string encode_container_metadata(const ContainerMetadata& metadata) {
  // An ordered object keeps the members in the order written; dumping without indentation writes no
  // whitespace and escapes only what JSON.stringify escapes.
  nlohmann::ordered_json json;
  json["name"] = utf8_with_replacement(metadata.name);
  json["type"] = utf8_with_replacement(metadata.type);
  if (!metadata.archive.empty()) json["archive"] = utf8_with_replacement(metadata.archive);
  return json.dump();
}

std::optional<StoredMetadata> decode_container_metadata(std::string_view bytes) {
  auto members = read_text_members(decode_utf8_text(bytes));
  if (!members) return std::nullopt;
  StoredMetadata stored;
  if (auto it = members->find("name"); it != members->end()) stored.name = std::move(it->second);
  if (auto it = members->find("type"); it != members->end()) stored.type = std::move(it->second);
  if (auto it = members->find("archive"); it != members->end()) {
    stored.archive = std::move(it->second);
  }
  return stored;
}

bool holds_folder_archive(const StoredMetadata& metadata) {
  return metadata.archive == kFolderArchiveMarker;
}

}  // namespace hc
