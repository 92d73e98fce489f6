#include "cli/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "cli/interrupt_cleanup.h"
#include "harbor/container_format.h"
#include "harbor/pending_save.h"

namespace hc {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kFlushWindow = std::uint64_t{8} << 20;

[[noreturn]] void fail(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

std::size_t FdSource::read(std::span<std::uint8_t> buffer) {
  for (;;) {
    const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) fail("cannot read");
  }
}

void FdSink::write(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      fail("cannot write");
    }
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
}

Destination resolve_destination(const std::optional<std::string>& out,
                                const fs::path& default_folder, std::string_view default_name) {
  if (out == "-") return {true, {}, {}};
  if (!out) return {false, default_folder, std::string(default_name)};
  const fs::path path(*out);
  if (fs::is_directory(path)) return {false, path, std::string(default_name)};
  return {false, path.has_parent_path() ? path.parent_path() : fs::path("."),
          path.filename().string()};
}

PendingFile::PendingFile(const fs::path& folder) : path_(create_download_temp(folder)) {
  set_pending_path(path_);
  fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) {
    const int cause = errno;
    ::unlink(path_.c_str());
    set_pending_path({});
    errno = cause;
    fail("cannot open " + path_.string());
  }
}

PendingFile::~PendingFile() {
  if (fd_ >= 0) ::close(fd_);
  if (named_) {
    set_pending_path({});
    ::unlink(path_.c_str());
  }
}

void PendingFile::write(std::span<const std::uint8_t> bytes) {
  FdSink(fd_).write(bytes);
  written_ += bytes.size();
  // The file is flushed before it takes its name. Starting the disk on every few MiB as soon as
  // they are written lets it work while the rest is sealed, so the flush at the end is short. A
  // nameless file is never flushed.
  if (!named_ || written_ - flushing_from_ < kFlushWindow) return;
  ::sync_file_range(fd_, static_cast<off_t>(flushing_from_),
                    static_cast<off_t>(written_ - flushing_from_), SYNC_FILE_RANGE_WRITE);
  flushing_from_ = written_;
}

fs::path PendingFile::publish(const fs::path& folder, std::string_view name) {
  if (::fsync(fd_) != 0) fail("cannot flush " + path_.string());
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail("cannot write " + path_.string());
  fs::path published = publish_download(path_, folder, name);
  named_ = false;
  set_pending_path({});
  return published;
}

void PendingFile::unlink_name() {
  if (::unlink(path_.c_str()) != 0) fail("cannot remove " + path_.string());
  named_ = false;
  set_pending_path({});
}

void PendingFile::copy_to(int fd) {
  std::vector<std::uint8_t> buffer(kChunkSize);
  FdSink sink(fd);
  for (off_t offset = 0;;) {
    const ssize_t got = ::pread(fd_, buffer.data(), buffer.size(), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail("cannot reread the result");
    if (got == 0) return;
    sink.write(std::span(buffer).first(static_cast<std::size_t>(got)));
    offset += got;
  }
}

std::optional<fs::path> deliver(const Destination& destination, std::string_view bytes) {
  const std::span data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  if (destination.to_stdout) {
    FdSink(STDOUT_FILENO).write(data);
    return std::nullopt;
  }
  PendingFile file(destination.folder);
  file.write(data);
  return file.publish(destination.folder, destination.name);
}

}  // namespace hc
