#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "harbor/byte_stream.h"

namespace hc {

// Passes what is written here on to `sink` on a thread of its own, through two buffers: the
// writer fills one while the thread empties the other, so that producing the bytes (reading and
// sealing them) and writing them away (copying them into the page cache) take turns on two cores
// instead of one after the other. The writer waits only when it is a whole buffer ahead. A short
// output never starts the thread.
class BackgroundWriter : public ByteSink {
 public:
  // Each of the two: a few streamed pieces, enough to make the hand-overs rare, and little beside
  // the memory that a program of constant memory keeps.
  static constexpr std::size_t kBufferSize = std::size_t{256} << 10;

  explicit BackgroundWriter(ByteSink& sink);
  // What was never finished is dropped.
  ~BackgroundWriter() override;
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Throws what `sink` threw for an earlier buffer.
  void write(std::span<const std::uint8_t> bytes) override;
  // Returns once everything written here is in `sink`, with the thread ended and the buffers
  // released. Throws what `sink` threw, then and at every later finish.
  void finish();

 private:
  void hand_over();
  void empty_buffers();
  void stop();

  ByteSink& sink_;
  std::array<std::vector<std::uint8_t>, 2> buffers_;
  std::size_t filling_ = 0;  // the writer's buffer; the other is the thread's
  std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_: whether the thread's buffer holds bytes to write, whether to stop, and
  // what `sink` threw.
  bool handed_over_ = false;
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace hc
