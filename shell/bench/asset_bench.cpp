// Prints the compiled-in asset table's sizes and the time to answer one request for each asset
// (resolution, decompression and content type), as the origin does on every request.
//
//   hc-asset-bench [repetitions]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/asset_request.h"
#include "core/generated_assets.h"

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const hc::AssetTable table(hc::generated_asset_entries());

  std::size_t compressed = 0;
  std::size_t decompressed = 0;
  std::printf("%-58s %10s %10s %12s\n", "asset", "stored", "served", "median us");
  for (const hc::AssetEntry& entry : table.entries()) {
    const std::string uri = "hcipher://app" + std::string(entry.path);
    std::vector<double> micros;
    std::size_t served = 0;
    for (int i = 0; i < repetitions; ++i) {
      const auto start = std::chrono::steady_clock::now();
      const hc::AssetResponse response = hc::answer_asset_request(table, uri);
      const auto end = std::chrono::steady_clock::now();
      served = response.body.size();
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
    compressed += entry.brotli.size();
    decompressed += served;
    std::printf("%-58s %10zu %10zu %12.1f\n", std::string(entry.path).c_str(), entry.brotli.size(),
                served, micros[micros.size() / 2]);
  }
  std::printf("%-58s %10zu %10zu\n", "total (bytes)", compressed, decompressed);
  return 0;
}
