/*
 * Checks that brotli_decompress restores what the test helper compressed, and that it returns no
 * value for input that is not exactly one complete stream.
 */
#include "core/brotli_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "test_assets.h"

namespace hc {
namespace {

using testing::brotli_compress;

// The fixed seed yields the same bytes on every run, so a failure can be repeated; such bytes
// barely compress.
std::string random_bytes(std::size_t size) {
  std::mt19937 generator(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// Appends whole sentences until long enough, then cuts to the exact size.
std::string repetitive_text(std::size_t size) {
  std::string text;
  while (text.size() < size) text += "Harbor Cipher keeps every byte on this machine. ";
  return text.substr(0, size);
}

TEST(BrotliDecompress, ReadsBackWhatWasCompressed) {
  // Sizes around and far past the 4,096-byte buffers, compressible and not.
  const std::string contents[] = {
      "", "x", repetitive_text(4096), repetitive_text(400'000), random_bytes(20'000),
  };
  for (const std::string& content : contents) {
    const auto stream = brotli_compress(content);
    EXPECT_EQ(brotli_decompress(stream), content) << content.size() << " bytes";
  }
}

// One byte missing and one byte too many must both fail, so the stream has to end exactly where
// the input does.
TEST(BrotliDecompress, RejectsDamagedStreams) {
  const auto good = brotli_compress(repetitive_text(50'000));

  auto truncated = good;
  truncated.resize(good.size() - 1);
  auto trailing = good;
  trailing.push_back(0x00);
  const std::string not_brotli = "<!doctype html> not compressed";

  EXPECT_EQ(brotli_decompress(truncated), std::nullopt);
  EXPECT_EQ(brotli_decompress(trailing), std::nullopt);
  EXPECT_EQ(brotli_decompress(
                {reinterpret_cast<const std::uint8_t*>(not_brotli.data()), not_brotli.size()}),
            std::nullopt);
  // No input at all is an error, unlike the compressed form of an empty string, which reads back
  // as "".
  EXPECT_EQ(brotli_decompress({}), std::nullopt);
}

}  // namespace
}  // namespace hc
