#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hc {

// One compiled-in file: its request path ("/index.html") and its bytes as one Brotli stream.
struct AssetEntry {
  std::string_view path;
  std::span<const std::uint8_t> brotli;
};

// Read-only map from request path to compressed asset. Keys are matched exactly.
class AssetTable {
 public:
  // Throws std::invalid_argument when a key does not start with "/" or appears twice.
  explicit AssetTable(std::span<const AssetEntry> entries);

  // The decompressed asset; nothing when the key is missing or its stream is damaged.
  std::optional<std::string> read(std::string_view path) const;

  const std::vector<AssetEntry>& entries() const { return entries_; }

 private:
  std::vector<AssetEntry> entries_;
  std::unordered_map<std::string_view, std::span<const std::uint8_t>> by_path_;
};

}  // namespace hc
