#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace hc {

// Where a streamed format reads its input: fills some of `buffer` and returns how much, 0 only at
// the end. Failures throw.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::size_t read(std::span<std::uint8_t> buffer) = 0;
};

// Where a streamed format writes its output, all of `bytes` at a time. Failures throw.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::span<const std::uint8_t> bytes) = 0;
};

// Reads until `buffer` is full or the source ends; returns how much was read.
std::size_t read_fully(ByteSource& source, std::span<std::uint8_t> buffer);

}  // namespace hc
