#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace hc {

// Decompresses one whole Brotli stream. Returns nothing when the stream is damaged: truncated,
// malformed, or followed by stray bytes.
std::optional<std::string> brotli_decompress(std::span<const std::uint8_t> stream);

}  // namespace hc
