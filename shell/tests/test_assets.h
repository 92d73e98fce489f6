#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "core/asset_table.h"

namespace hc::testing {

std::vector<std::uint8_t> brotli_compress(std::string_view content);

// Builds a small asset table for a test: each file compressed here with the Brotli encoder.
class TestAssets {
 public:
  TestAssets& add(std::string path, std::string_view content);
  // A stream cut short, as a damaged build would leave it.
  TestAssets& add_damaged(std::string path, std::string_view content);
  AssetTable table() const;

 private:
  TestAssets& add_stream(std::string path, std::vector<std::uint8_t> stream);

  std::deque<std::string> paths_;
  std::deque<std::vector<std::uint8_t>> streams_;
  std::vector<AssetEntry> entries_;
};

}  // namespace hc::testing
