#include "harbor/pending_save.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>

#include "harbor/download_naming.h"

namespace hc {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const std::string& what, const fs::path& path) {
  throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

// Creates `path` as a new empty file; false when something is there already.
bool create_exclusive(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  if (errno == EEXIST) return false;
  fail("cannot create", path);
}

// Moves `from` to `to` unless something is there already; false when it is.
bool move_if_free(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS) fail("cannot save as", to);
  // A file system without an exclusive rename: an exclusive create reserves the name, and only
  // this save then replaces that empty file.
  if (!create_exclusive(to)) return false;
  if (::rename(from.c_str(), to.c_str()) != 0) {
    const int cause = errno;
    ::unlink(to.c_str());
    errno = cause;
    fail("cannot save as", to);
  }
  return true;
}

}  // namespace

fs::path create_download_temp(const fs::path& folder) {
  fs::create_directories(folder);
  std::random_device random;
  std::uniform_int_distribution<unsigned long long> draw;
  for (;;) {
    fs::path temp = folder / (".harbor-cipher-" + std::to_string(draw(random)) + ".part");
    if (create_exclusive(temp)) return temp;
  }
}

fs::path publish_download(const fs::path& temp, const fs::path& folder,
                          std::string_view suggested) {
  const std::string name = plain_file_name(suggested);
  for (unsigned counter = 0;; ++counter) {
    fs::path candidate = folder / numbered_file_name(name, counter);
    if (move_if_free(temp, candidate)) return candidate;
  }
}

}  // namespace hc
