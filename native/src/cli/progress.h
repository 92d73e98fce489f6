#pragma once

#include <chrono>
#include <cstdint>

#include "harbor/byte_stream.h"

namespace hc {

// Passes a source through and, when shown, keeps one line on standard error up to date with the
// share read, the rate and the time left. Shown only for a known size over a few MiB when
// standard error is a terminal and the user has not asked for quiet.
class ProgressSource : public ByteSource {
 public:
  ProgressSource(ByteSource& inner, std::uint64_t total, bool quiet);
  ~ProgressSource() override;
  std::size_t read(std::span<std::uint8_t> buffer) override;

 private:
  void draw();

  ByteSource& inner_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_draw_;
};

}  // namespace hc
