#include "harbor/container_metadata.h"

#include <nlohmann/json.hpp>

#include "harbor/json_members.h"
#include "harbor/utf8.h"

namespace hc {

std::string encode_container_metadata(const ContainerMetadata& metadata) {
  // An ordered object keeps `name` before `type`; dumping without indentation writes no
  // whitespace and escapes only what JSON.stringify escapes.
  nlohmann::ordered_json json;
  json["name"] = utf8_with_replacement(metadata.name);
  json["type"] = utf8_with_replacement(metadata.type);
  return json.dump();
}

std::optional<StoredMetadata> decode_container_metadata(std::string_view bytes) {
  auto members = read_text_members(decode_utf8_text(bytes));
  if (!members) return std::nullopt;
  StoredMetadata stored;
  if (auto it = members->find("name"); it != members->end()) stored.name = std::move(it->second);
  if (auto it = members->find("type"); it != members->end()) stored.type = std::move(it->second);
  return stored;
}

}  // namespace hc
