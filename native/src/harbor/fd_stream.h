#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "harbor/byte_stream.h"

namespace hc {

// Reads a file descriptor; failures throw std::system_error.
class FdSource : public ByteSource {
 public:
  explicit FdSource(int fd) : fd_(fd) {}
  std::size_t read(std::span<std::uint8_t> buffer) override;

 private:
  int fd_;
};

// Writes all of each piece to a file descriptor; failures throw std::system_error.
class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void write(std::span<const std::uint8_t> bytes) override;

 private:
  int fd_;
};

}  // namespace hc
