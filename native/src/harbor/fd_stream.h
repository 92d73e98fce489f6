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

// Writes all of each piece to a file descriptor; failures throw std::system_error, whose text
// starts with `failure`.
class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd, const char* failure = "cannot write") : fd_(fd), failure_(failure) {}
  void write(std::span<const std::uint8_t> bytes) override;

 private:
  int fd_;
  const char* failure_;
};

}  // namespace hc
