#include "core/native/file_job.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "core/native/pinned_file.h"
#include "files/terminal_text.h"
#include "harbor/container_reader.h"
#include "harbor/container_writer.h"
#include "harbor/engine_error.h"

namespace hc {
namespace {

namespace fs = std::filesystem;

// Thrown out of the engine's read when the job is cancelled.
struct Cancelled {};

// The source as the engine reads it, with an offset of its own: counted for the progress, ended
// early by a cancel, and failed when the file does not end at the size it was offered with.
class FollowedSource : public ByteSource {
 public:
  FollowedSource(int fd, std::uint64_t size, std::atomic<std::uint64_t>& done,
                 const std::stop_token& stop)
      : fd_(fd), size_(size), done_(done), stop_(stop) {}

  std::size_t read(std::span<std::uint8_t> buffer) override {
    if (stop_.stop_requested()) throw Cancelled{};
    const std::uint64_t at = done_;
    // One byte past the end shows whether the file grew.
    const std::size_t wanted =
        at < size_ ? static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size_ - at))
                   : 1;
    ssize_t got = 0;
    do {
      got = ::pread(fd_, buffer.data(), wanted, static_cast<off_t>(at));
    } while (got < 0 && errno == EINTR);
    if (got < 0) throw std::system_error(errno, std::generic_category(), "cannot read the file");
    if (at == size_ ? got != 0 : got == 0) throw std::runtime_error(kFileChanged);
    if (at == size_) return 0;
    done_ += static_cast<std::uint64_t>(got);
    return static_cast<std::size_t>(got);
  }

 private:
  const int fd_;
  const std::uint64_t size_;
  std::atomic<std::uint64_t>& done_;
  const std::stop_token& stop_;
};

// A job that cannot start still closes its source and wipes the password it was given.
[[noreturn]] void give_up(int fd, std::string& password) {
  ::close(fd);
  OPENSSL_cleanse(password.data(), password.size());
  throw;
}

}  // namespace

FileJob::FileJob(Kind kind, ContainerMetadata metadata, std::string password,
                 const fs::path& folder, int source_fd, std::uint64_t total)
    : kind_(kind),
      folder_(folder),
      metadata_(std::move(metadata)),
      password_(std::move(password)),
      source_fd_(source_fd),
      total_(total) {}

std::unique_ptr<FileJob> FileJob::seal(int source_fd, std::uint64_t size,
                                       const ContainerMetadata& metadata, std::string password,
                                       const fs::path& folder) {
  try {
    refuse_if_too_large(metadata, size);
  } catch (...) {
    give_up(source_fd, password);
  }
  ::posix_fadvise(source_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  std::unique_ptr<FileJob> job(
      new FileJob(Kind::seal, metadata, std::move(password), folder, source_fd, size));
  job->thread_ = std::jthread([job = job.get()](const std::stop_token& stop) { job->run(stop); });
  return job;
}

std::unique_ptr<FileJob> FileJob::open(int source_fd, std::uint64_t size, std::string password,
                                       const fs::path& folder) {
  ::posix_fadvise(source_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  std::unique_ptr<FileJob> job(
      new FileJob(Kind::open, {}, std::move(password), folder, source_fd, size));
  job->thread_ = std::jthread([job = job.get()](const std::stop_token& stop) { job->run(stop); });
  return job;
}

FileJob::~FileJob() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
  OPENSSL_cleanse(password_.data(), password_.size());
  ::close(source_fd_);
}

void FileJob::run(const std::stop_token& stop) {
  std::string failure;
  try {
    auto out = std::make_unique<PendingFile>(folder_);
    if (out->staged()) tell(readable_by_others_notice(folder_));
    FollowedSource source(source_fd_, total_, done_, stop);
    StoredMetadata stored;
    if (kind_ == Kind::seal) {
      seal_container(source, metadata_, password_, *out);
    } else {
      // The content is held back in the pending file until this returns: the tag has verified.
      stored = open_container(source, password_, *out);
    }
    // A cancel that came as the last bytes were read still wins: the user asked for nothing.
    if (stop.stop_requested()) throw Cancelled{};
    // Written out now, so that a full disk fails the job rather than its save.
    out->end_content();
    result_size_ = out->size();
    result_ = std::move(out);
    stored_ = std::move(stored);
    finish(State::done);
    return;
  } catch (const Cancelled&) {
    finish(State::cancelled);
    return;
  } catch (const std::system_error& error) {
    failure = error.code().message();
  } catch (const std::exception& error) {
    failure = error.what();
  }
  failure_ = std::move(failure);
  finish(State::failed);
}

void FileJob::finish(State state) {
  OPENSSL_cleanse(password_.data(), password_.size());
  state_.store(state, std::memory_order_release);
}

FileJob::Progress FileJob::progress() const {
  return {state_.load(std::memory_order_acquire), done_.load(), total_};
}

void FileJob::cancel() { thread_.request_stop(); }

std::string FileJob::failure() const {
  return state_.load(std::memory_order_acquire) == State::failed ? failure_ : std::string();
}

StoredMetadata FileJob::stored() const {
  return state_.load(std::memory_order_acquire) == State::done ? stored_ : StoredMetadata{};
}

std::uint64_t FileJob::result_size() const {
  return state_.load(std::memory_order_acquire) == State::done ? result_size_ : 0;
}

fs::path FileJob::save(std::string_view name) {
  if (state_.load(std::memory_order_acquire) != State::done) {
    throw std::logic_error("a file job's result is saved only once it is done");
  }
  const std::lock_guard lock(save_mutex_);
  if (!saved_once_) {
    fs::path saved = result_->publish(name);
    saved_once_ = true;
    return saved;
  }
  PendingFile copy = PendingFile::for_complete_content(folder_);
  result_->copy_to(copy);
  return copy.publish(name);
}

bool FileJob::holds_unsaved_result() const {
  return state_.load(std::memory_order_acquire) == State::done && !saved_once_;
}

}  // namespace hc
