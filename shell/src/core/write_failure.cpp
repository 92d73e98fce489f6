#include "core/write_failure.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace hc {
namespace {

// A block's worth, so a file system with only a few bytes left refuses it too.
constexpr std::size_t kProbeBytes = std::size_t{64} * 1024;

std::error_code last_error() { return {errno, std::generic_category()}; }

// Writes into an unnamed file, which the file system drops on close: nothing is left behind.
std::optional<std::error_code> probe_write(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) {
    // A file system without unnamed files tells nothing either way.
    if (errno == EOPNOTSUPP || errno == EISDIR) return std::nullopt;
    return last_error();
  }
  static const std::array<char, kProbeBytes> zeros{};
  std::optional<std::error_code> failure;
  if (::write(fd, zeros.data(), zeros.size()) < 0 || ::fsync(fd) != 0) failure = last_error();
  ::close(fd);
  return failure;
}

}  // namespace

std::optional<std::error_code> write_failure_reason(const std::filesystem::path& folder,
                                                    std::uint64_t bytes) {
  struct statvfs space = {};
  if (::statvfs(folder.c_str(), &space) == 0 &&
      static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize < bytes) {
    return std::make_error_code(std::errc::no_space_on_device);
  }
  return probe_write(folder);
}

}  // namespace hc
