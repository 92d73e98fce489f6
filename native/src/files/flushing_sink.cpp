#include "files/flushing_sink.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "harbor/fd_stream.h"

namespace hc {
namespace {

// How much more is written before the next flush: a few flushes a second at the speed of a disk,
// each long enough to be worth a round to the disk's cache.
constexpr std::uint64_t kFlushStep = std::uint64_t{32} << 20;

}  // namespace

void FlushingSink::write(std::span<const std::uint8_t> bytes) {
  FdSink(fd_, failure_).write(bytes);
  written_ += bytes.size();
  {
    const std::lock_guard lock(mutex_);
    if (written_ - announced_ < kFlushStep) return;
    announced_ = written_;
    if (!thread_.joinable()) thread_ = std::thread([this] { flush_while_written(); });
  }
  more_.notify_one();
}

void FlushingSink::flush_while_written() {
  std::unique_lock lock(mutex_);
  for (std::uint64_t flushed = 0;;) {
    more_.wait(lock, [&] { return state_ != State::flushing || announced_ > flushed; });
    if (state_ == State::dropped || announced_ == flushed) return;
    flushed = announced_;
    lock.unlock();
    const int error = ::fdatasync(fd_) == 0 ? 0 : errno;
    lock.lock();
    if (failed_with_ == 0) failed_with_ = error;
  }
}

void FlushingSink::end(State state) {
  {
    const std::lock_guard lock(mutex_);
    state_ = state;
  }
  more_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void FlushingSink::finish() {
  end(State::finishing);
  if (failed_with_ != 0) throw std::system_error(failed_with_, std::generic_category(), failure_);
}

}  // namespace hc
