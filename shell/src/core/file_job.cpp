/*
 * Seals or opens one file on a thread of its own while the owner follows, cancels and finally
 * saves it. The factory functions open the source and start the thread; run() streams the source
 * through the engine into a pending file, and finish() announces how it ended. Progress passes
 * through atomics, while the result, its size, the stored metadata and the failure text are
 * written under the mutex. The state is set last, so whoever sees `done` or `failed` finds the
 * matching data in place.
 */
#include "core/file_job.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "cli/terminal_text.h"
#include "harbor/container_reader.h"
#include "harbor/container_writer.h"
#include "harbor/engine_error.h"
#include "harbor/fd_stream.h"

namespace hc {
namespace {

namespace fs = std::filesystem;

// Thrown out of the engine's read when the job is cancelled.
struct Cancelled {};

// The source as the engine reads it: counted for the progress, and ended early by a cancel.
class FollowedSource : public ByteSource {
 public:
  // Keeps references to the job's counter and to run()'s stop token, so it must not outlive run().
  FollowedSource(int fd, std::atomic<std::uint64_t>& done, const std::stop_token& stop)
      : in_(fd), done_(done), stop_(stop) {}

  // A cancel is noticed only here, at the start of a read, and leaves the engine as an exception
  // that run() catches. A read already under way is finished first.
  std::size_t read(std::span<std::uint8_t> buffer) override {
    if (stop_.stop_requested()) throw Cancelled{};
    const std::size_t got = in_.read(buffer);
    done_ += got;
    return got;
  }

 private:
  FdSource in_;
  std::atomic<std::uint64_t>& done_;
  const std::stop_token& stop_;
};

// A source file the user gave, open, and its size. Anything but a regular file is refused, since
// a job must know its size and end.
struct Source {
  // Owned by whoever receives the struct, which does not close it by itself; the job takes it over
  // and closes it in its destructor.
  int fd;
  std::uint64_t size;
};

Source open_source(const fs::path& source) {
  // O_NONBLOCK keeps the open from waiting for a writer when the path names a FIFO, so that the
  // check below gets to refuse it.
  const int fd = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    throw std::system_error(errno, std::generic_category(), "cannot open " + source.string());
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    throw std::system_error(std::make_error_code(std::errc::invalid_argument),
                            source.string() + " is not a file");
  }
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return {fd, static_cast<std::uint64_t>(status.st_size)};
}

// A job that cannot start still wipes the password it was given.
Source open_wiping_on_failure(const fs::path& source, std::string& password) {
  try {
    return open_source(source);
  } catch (...) {
    OPENSSL_cleanse(password.data(), password.size());
    throw;
  }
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

std::unique_ptr<FileJob> FileJob::seal(const fs::path& source, const ContainerMetadata& metadata,
                                       std::string password, const fs::path& folder) {
  const Source opened = open_wiping_on_failure(source, password);
  try {
    // Checked before any thread starts. No job exists yet whose destructor would close the
    // descriptor and wipe the password, so the handler does both.
    refuse_if_too_large(metadata, opened.size);
  } catch (...) {
    ::close(opened.fd);
    OPENSSL_cleanse(password.data(), password.size());
    throw;
  }
  std::unique_ptr<FileJob> job(
      new FileJob(Kind::seal, metadata, std::move(password), folder, opened.fd, opened.size));
  // Started only once the job is fully built, because run() uses its members at once. The raw
  // pointer stays good when the unique_ptr is moved, and the destructor joins the thread before
  // the job goes away.
  job->thread_ = std::jthread([job = job.get()](const std::stop_token& stop) { job->run(stop); });
  return job;
}

std::unique_ptr<FileJob> FileJob::open(const fs::path& source, std::string password,
                                       const fs::path& folder) {
  const Source opened = open_wiping_on_failure(source, password);
  std::unique_ptr<FileJob> job(
      new FileJob(Kind::open, {}, std::move(password), folder, opened.fd, opened.size));
  job->thread_ = std::jthread([job = job.get()](const std::stop_token& stop) { job->run(stop); });
  return job;
}

FileJob::~FileJob() {
  // The order matters: run() uses the password and the descriptor until it returns, so they are
  // wiped and closed only after the join. The wait can last until the engine's next read.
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
    FollowedSource source(source_fd_, done_, stop);
    StoredMetadata stored;
    if (kind_ == Kind::seal) {
      seal_container(source, metadata_, password_, *out);
    } else {
      // The content is held back in the pending file until this returns: the tag has verified.
      stored = open_container(source, password_, *out);
    }
    // A cancel that came as the last bytes were read still wins: the user asked for nothing.
    if (stop.stop_requested()) throw Cancelled{};
    {
      const std::lock_guard lock(mutex_);
      // Taken before the move below, which leaves `out` empty.
      result_size_ = out->size();
      result_ = std::move(out);
      stored_ = std::move(stored);
    }
    // Called after the lock is released and the result is stored; save() relies on the result
    // being there once the state is `done`.
    finish(State::done);
    return;
  } catch (const Cancelled&) {
    finish(State::cancelled);
    return;
  } catch (const std::system_error& error) {
    // Keeps the bare reason and leaves out the text that what() adds to it. This handler has to
    // stand before the one for std::exception, from which system_error derives.
    failure = error.code().message();
  } catch (const std::exception& error) {
    failure = error.what();
  }
  {
    const std::lock_guard lock(mutex_);
    failure_ = std::move(failure);
  }
  finish(State::failed);
}

// The last step of run() on every way out. The password is wiped before the new state can be seen,
// and the release store pairs with the acquire loads in progress(), save() and
// holds_unsaved_result().
void FileJob::finish(State state) {
  OPENSSL_cleanse(password_.data(), password_.size());
  state_.store(state, std::memory_order_release);
}

FileJob::Progress FileJob::progress() const {
  // The state is read before the counter, as braces evaluate from left to right, so a finished
  // state comes with the final count.
  return {state_.load(std::memory_order_acquire), done_.load(), total_};
}

// Only a request: the state changes when run() notices it, and a job that has already ended keeps
// its state.
void FileJob::cancel() { thread_.request_stop(); }

std::string FileJob::failure() const {
  const std::lock_guard lock(mutex_);
  return failure_;
}

StoredMetadata FileJob::stored() const {
  const std::lock_guard lock(mutex_);
  return stored_;
}

std::uint64_t FileJob::result_size() const {
  const std::lock_guard lock(mutex_);
  return result_size_;
}

fs::path FileJob::save(std::string_view name) {
  // `result_` is set only on the way to `done`, so in any other state there is nothing to publish.
  if (state_.load(std::memory_order_acquire) != State::done) {
    throw std::logic_error("a file job's result is saved only once it is done");
  }
  const std::lock_guard lock(mutex_);
  // The first save publishes the pending file itself, without a copy. The flag is set only after
  // publish() returns, so a save that throws leaves the result counted as unsaved.
  if (!saved_once_) {
    fs::path saved = result_->publish(name);
    saved_once_ = true;
    return saved;
  }
  // Each later save writes a full copy, read back from the first result, into a new pending file
  // in the same folder, and publishes that under its own name.
  PendingFile copy = PendingFile::for_complete_content(folder_);
  result_->copy_to(copy);
  return copy.publish(name);
}

bool FileJob::holds_unsaved_result() const {
  return state_.load(std::memory_order_acquire) == State::done && !saved_once_;
}

}  // namespace hc
