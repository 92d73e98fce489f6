/*
 * Decompresses a Brotli stream held in memory through two fixed buffers, and accepts it only when
 * the decoder finishes exactly at its last byte.
 */
#include "core/brotli_reader.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace hc {
namespace {

constexpr std::size_t kBufferSize = 4096;

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

}  // namespace

std::optional<std::string> brotli_decompress(std::span<const std::uint8_t> stream) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;

  std::array<std::uint8_t, kBufferSize> input{};
  std::array<std::uint8_t, kBufferSize> output{};
  std::string result;
  result.reserve(stream.size());

  std::size_t consumed = 0;
  std::size_t available_in = 0;
  const std::uint8_t* next_in = input.data();
  for (;;) {
    // Refilled only once the decoder has used up the chunk, because until then `next_in` points at
    // unread bytes in the buffer. A stream of 10000 bytes arrives as 4096, 4096 and 1808.
    if (available_in == 0 && consumed < stream.size()) {
      const std::size_t chunk = std::min(kBufferSize, stream.size() - consumed);
      std::memcpy(input.data(), stream.data() + consumed, chunk);
      consumed += chunk;
      next_in = input.data();
      available_in = chunk;
    }
    std::size_t available_out = output.size();
    std::uint8_t* next_out = output.data();
    const BrotliDecoderResult step = BrotliDecoderDecompressStream(
        decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // Kept before the result is looked at, since the step that ends the stream or asks for input
    // can have produced output too.
    result.append(reinterpret_cast<const char*>(output.data()), output.size() - available_out);
    switch (step) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Stray bytes can sit in the rest of this chunk or in the part of `stream` not yet copied.
        if (available_in != 0 || consumed != stream.size()) return std::nullopt;
        return result;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        // Nothing is left to feed, so the loop would never end. An empty stream leaves here too.
        if (consumed == stream.size()) return std::nullopt;
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        break;
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

}  // namespace hc
