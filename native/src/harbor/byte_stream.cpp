/*
 * Fills a buffer from a source whose single reads may return less than asked for.
 */
#include "harbor/byte_stream.h"

namespace hc {

std::size_t read_fully(ByteSource& source, std::span<std::uint8_t> buffer) {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    const std::size_t got = source.read(buffer.subspan(filled));
    if (got == 0) break;
    filled += got;
  }
  return filled;
}

}  // namespace hc
