#include "core/native/pinned_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

#include "files/content_type_guess.h"
#include "harbor/container_format.h"
#include "harbor/utf8.h"

namespace hc {
namespace {

bool starts_with_signature(int fd) {
  std::string head(kSignature.size(), '\0');
  ssize_t got = 0;
  do {
    got = ::pread(fd, head.data(), head.size(), 0);
  } while (got < 0 && errno == EINTR);
  return got == static_cast<ssize_t>(head.size()) && head == kSignature;
}

// The size of the regular file open as `fd`; nothing for anything else.
bool regular_size(int fd, std::uint64_t& size) {
  struct stat status = {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  size = static_cast<std::uint64_t>(status.st_size);
  return true;
}

}  // namespace

PinnedFile::PinnedFile(int fd, std::string name, std::string type, std::uint64_t size,
                       bool container, std::shared_ptr<const FolderArchive> folder)
    : fd_(fd),
      name_(std::move(name)),
      type_(std::move(type)),
      size_(size),
      container_(container),
      folder_(std::move(folder)) {}

PinnedFile::~PinnedFile() { ::close(fd_); }

std::shared_ptr<const PinnedFile> PinnedFile::pin(int held, const std::string& path) {
  struct stat held_status = {};
  if (::fstat(held, &held_status) != 0 ||
      (!S_ISREG(held_status.st_mode) && !S_ISDIR(held_status.st_mode))) {
    return nullptr;
  }
  // Through the descriptor's own entry, which reaches the very file it holds; non-blocking all
  // the same, and the type checked again on what was opened.
  const std::string self = "/proc/self/fd/" + std::to_string(held);
  const int fd = ::open(self.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // The page shows the name, so bytes that are no UTF-8 become replacement characters.
  std::string name = utf8_with_replacement(std::filesystem::path(path).filename().string());
  struct stat status = {};
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    std::shared_ptr<const FolderArchive> folder;
    try {
      // Listed through the very folder opened; the archive holds a descriptor of its own.
      folder = std::make_shared<const FolderArchive>(fd, name);
    } catch (...) {
      ::close(fd);
      throw;
    }
    const std::uint64_t size = folder->files_size();
    return std::shared_ptr<const PinnedFile>(
        new PinnedFile(fd, std::move(name), kFolderType, size, false, std::move(folder)));
  }
  std::uint64_t size = 0;
  if (!regular_size(fd, size)) {
    ::close(fd);
    return nullptr;
  }
  std::string type = guess_content_type(name);
  const bool container = starts_with_signature(fd);
  return std::shared_ptr<const PinnedFile>(
      new PinnedFile(fd, std::move(name), std::move(type), size, container));
}

std::shared_ptr<const PinnedFile> PinnedFile::adopt(int fd, std::string name, std::string type) {
  std::uint64_t size = 0;
  if (!regular_size(fd, size)) {
    const int error = errno;
    ::close(fd);
    throw std::system_error(error, std::generic_category(), "cannot read an upload");
  }
  const bool container = starts_with_signature(fd);
  return std::shared_ptr<const PinnedFile>(
      new PinnedFile(fd, std::move(name), std::move(type), size, container));
}

int PinnedFile::open_for_reading() const {
  if (folder_) throw std::logic_error("a folder is read through its listing");
  std::uint64_t size = 0;
  if (!regular_size(fd_, size) || size != size_) throw std::runtime_error(kFileChanged);
  const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot read the file");
  return fd;
}

}  // namespace hc
