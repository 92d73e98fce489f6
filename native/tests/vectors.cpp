/*
 * Turns the JSON indexes in HC_VECTORS_DIR into the structs the tests loop over. Every file goes
 * through read_vector_file, and nothing is cached, so each call reads and parses its index again.
 * A missing file or malformed JSON throws.
 */
#include "vectors.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace hc::testing {
namespace {

nlohmann::json index() { return nlohmann::json::parse(read_vector_file("index.json")); }

// An absent member and a null one both give nullopt, while an empty string stays a value. The
// contains check must come first, as operator[] on a const object needs an existing key.
std::optional<std::string> optional_text(const nlohmann::json& item, const char* member) {
  if (!item.contains(member) || item[member].is_null()) return std::nullopt;
  return item[member].get<std::string>();
}

}  // namespace

std::string read_vector_file(const std::string& name) {
  std::ifstream in(std::string(HC_VECTORS_DIR) + "/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("missing vector file " + name);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<TextBlockVector> text_block_vectors() {
  std::vector<TextBlockVector> vectors;
  // Named so that the parsed tree outlives the loop, which only refers into it.
  const nlohmann::json all = index();
  for (const auto& item : all["textBlocks"]) {
    // Filled by position: text, error and kind share a type, so a swap would still compile.
    vectors.push_back({item["file"], item["password"], optional_text(item, "text"),
                       optional_text(item, "error"), optional_text(item, "kind")});
  }
  return vectors;
}

std::vector<ContainerVector> container_vectors() {
  std::vector<ContainerVector> vectors;
  const nlohmann::json all = index();
  for (const auto& item : all["containers"]) {
    // An absent contentHex becomes an empty string, not nullopt.
    vectors.push_back({item["file"], item["password"], optional_text(item, "error"),
                       optional_text(item, "kind"), optional_text(item, "fileName"),
                       optional_text(item, "mimeType"), optional_text(item, "savedName"),
                       item.value("contentHex", ""), optional_text(item, "restoredFolder"),
                       optional_text(item, "folderError"), optional_text(item, "folderErrorKind")});
  }
  return vectors;
}

std::vector<SavedNameVector> saved_name_vectors() {
  std::vector<SavedNameVector> vectors;
  const nlohmann::json all = nlohmann::json::parse(read_vector_file("saved_names.json"));
  for (const auto& item : all["savedNames"]) {
    vectors.push_back({item["case"], item["stored"], item["saved"]});
  }
  return vectors;
}

}  // namespace hc::testing
