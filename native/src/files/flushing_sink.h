#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>

#include "harbor/byte_stream.h"

namespace hc {

// Writes a file that is flushed once complete, from its start, while a thread of its own flushes
// (fdatasync) what has been written so far each time enough more has come. The disk, and the cache
// of a virtual disk in front of it, then work while the rest is still being produced instead of
// all at the end, so writing and flushing take about as long as the slower of the two, not both
// added up. The thread starts with the first flush, so a short file never has one. Failures throw
// std::system_error, whose text starts with `failure`.
class FlushingSink : public ByteSink {
 public:
  FlushingSink(int fd, const char* failure) : fd_(fd), failure_(failure) {}
  ~FlushingSink() override { end(State::dropped); }
  FlushingSink(const FlushingSink&) = delete;
  FlushingSink& operator=(const FlushingSink&) = delete;

  void write(std::span<const std::uint8_t> bytes) override;
  // Ends the flushing in the background once it has flushed all it was told of, for the writer's
  // own closing flush. Throws when one failed there: the kernel reports a failure to one flush
  // only, so the closing one would not.
  void finish();

 private:
  enum class State { flushing, finishing, dropped };

  void flush_while_written();
  void end(State state);

  int fd_;
  const char* failure_;
  std::uint64_t written_ = 0;
  std::mutex mutex_;
  std::condition_variable more_;
  // Guarded by mutex_: what the thread is told has been written, what it is to do, and the error
  // of the first flush of its that failed.
  std::uint64_t announced_ = 0;
  State state_ = State::flushing;
  int failed_with_ = 0;
  std::thread thread_;
};

}  // namespace hc
