/*
 * Indexes compressed assets by request path once, and decompresses the one asked for anew on every
 * read. The entries and the index hold views only, so the bytes behind the paths and streams must
 * outlive the table.
 */
#include "core/asset_table.h"

#include <stdexcept>

#include "core/brotli_reader.h"

namespace hc {

AssetTable::AssetTable(std::span<const AssetEntry> entries)
    : entries_(entries.begin(), entries.end()) {
  for (const AssetEntry& entry : entries_) {
    if (!entry.path.starts_with('/')) {
      throw std::invalid_argument("asset key is not an absolute path: " + std::string(entry.path));
    }
    if (!by_path_.emplace(entry.path, entry.brotli).second) {
      throw std::invalid_argument("asset key appears twice: " + std::string(entry.path));
    }
  }
}

std::optional<std::string> AssetTable::read(std::string_view path) const {
  const auto found = by_path_.find(path);
  if (found == by_path_.end()) return std::nullopt;
  return brotli_decompress(found->second);
}

}  // namespace hc
