/*
 * Adapts POSIX descriptors to the byte streams, retrying calls that a signal interrupts and
 * throwing on other errors.
 */
#include "harbor/fd_stream.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace hc {

std::size_t FdSource::read(std::span<std::uint8_t> buffer) {
  for (;;) {
    const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
    // Zero is passed on as the end of the input; a short read is returned as it is.
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "cannot read");
  }
}

void FdSink::write(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), failure_);
    }
    // The kernel may take only part of a piece, so the loop goes on with the rest.
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
}

}  // namespace hc
