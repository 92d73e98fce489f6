/*
 * Compresses each file as it is added, keeps its path and stream, and builds a table from the
 * collected entries. The adding methods return the same object, so calls can be chained.
 */
#include "test_assets.h"

#include <brotli/encode.h>

#include <stdexcept>

namespace hc::testing {

std::vector<std::uint8_t> brotli_compress(std::string_view content) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(content.size()) + 16);
  // Goes in as the room available and comes back as the bytes written, to which the buffer is then
  // cut.
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                             content.size(), reinterpret_cast<const std::uint8_t*>(content.data()),
                             &size, out.data())) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(size);
  return out;
}

TestAssets& TestAssets::add(std::string path, std::string_view content) {
  return add_stream(std::move(path), brotli_compress(content));
}

TestAssets& TestAssets::add_damaged(std::string path, std::string_view content) {
  std::vector<std::uint8_t> stream = brotli_compress(content);
  // Half a stream lacks its end, so a decoder cannot finish it.
  stream.resize(stream.size() / 2);
  return add_stream(std::move(path), std::move(stream));
}

TestAssets& TestAssets::add_stream(std::string path, std::vector<std::uint8_t> stream) {
  // A deque leaves its elements in place as it grows, so these references stay valid while more
  // files are added; a vector could move them.
  const std::string& stored_path = paths_.emplace_back(std::move(path));
  const std::vector<std::uint8_t>& stored_stream = streams_.emplace_back(std::move(stream));
  entries_.push_back({stored_path, stored_stream});
  return *this;
}

AssetTable TestAssets::table() const { return AssetTable(entries_); }

}  // namespace hc::testing
