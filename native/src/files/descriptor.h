/*
 * Owns one file descriptor, passing it on by move; -1 marks an object that owns nothing.
 */
#pragma once

#include <unistd.h>

#include <utility>

namespace hc {

// Closes a file descriptor when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = other.release();
    }
    return *this;
  }
  int get() const { return fd_; }
  // Hands ownership to the caller, who must close the descriptor; the -1 left behind makes the
  // destructor skip it.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

}  // namespace hc
