#include "files/background_writer.h"

#include <algorithm>

namespace hc {

BackgroundWriter::BackgroundWriter(ByteSink& sink) : sink_(sink) {
  for (std::vector<std::uint8_t>& buffer : buffers_) buffer.reserve(kBufferSize);
}

BackgroundWriter::~BackgroundWriter() { stop(); }

void BackgroundWriter::write(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    std::vector<std::uint8_t>& buffer = buffers_[filling_];
    const std::size_t taken = std::min(bytes.size(), kBufferSize - buffer.size());
    buffer.insert(buffer.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(taken));
    bytes = bytes.subspan(taken);
    if (buffer.size() == kBufferSize) hand_over();
  }
}

// Gives the full buffer to the thread, once it has emptied the other, and goes on with that one.
void BackgroundWriter::hand_over() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !handed_over_; });
    if (failure_) std::rethrow_exception(failure_);
    filling_ = 1 - filling_;
    handed_over_ = true;
    if (!thread_.joinable()) thread_ = std::thread([this] { empty_buffers(); });
  }
  changed_.notify_all();
}

void BackgroundWriter::empty_buffers() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return handed_over_ || stopping_; });
    if (stopping_) return;
    std::vector<std::uint8_t>& buffer = buffers_[1 - filling_];
    lock.unlock();
    std::exception_ptr failure;
    try {
      sink_.write(buffer);
    } catch (...) {
      failure = std::current_exception();
    }
    buffer.clear();
    lock.lock();
    if (failure && !failure_) failure_ = failure;
    handed_over_ = false;
    changed_.notify_all();
  }
}

void BackgroundWriter::stop() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
  // Whatever is handed over next starts a thread anew.
  stopping_ = false;
  handed_over_ = false;
}

void BackgroundWriter::finish() {
  std::vector<std::uint8_t>& rest = buffers_[filling_];
  if (thread_.joinable()) {
    if (!rest.empty()) hand_over();
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return !handed_over_; });
    }
    stop();
  } else if (!failure_ && !rest.empty()) {
    try {
      sink_.write(rest);
    } catch (...) {
      failure_ = std::current_exception();
    }
    rest.clear();
  }
  // The writing is over: a result kept for later holds no buffers meanwhile.
  for (std::vector<std::uint8_t>& buffer : buffers_) std::vector<std::uint8_t>().swap(buffer);
  // Once anything was lost, every finish fails: a publish tried again must not find it whole.
  if (failure_) std::rethrow_exception(failure_);
}

}  // namespace hc
