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
#include "harbor/container_metadata.h"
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

// Counts what is read through it: a folder's archive, as it is restored.
struct CountedSource : ByteSource {
  explicit CountedSource(ByteSource& in) : in(in) {}
  std::size_t read(std::span<std::uint8_t> buffer) override {
    const std::size_t got = in.read(buffer);
    count += got;
    return got;
  }
  ByteSource& in;
  std::uint64_t count = 0;
};

// Passes a folder's archive on to the sealing as it is made, until a cancel.
class StoppedSink : public ByteSink {
 public:
  StoppedSink(ByteSink& out, const std::stop_token& stop) : out_(out), stop_(stop) {}
  void write(std::span<const std::uint8_t> bytes) override {
    if (stop_.stop_requested()) throw Cancelled{};
    out_.write(bytes);
  }

 private:
  ByteSink& out_;
  const std::stop_token& stop_;
};

// A job that cannot start still closes its source and wipes the password it was given.
[[noreturn]] void give_up(int fd, std::string& password) {
  if (fd >= 0) ::close(fd);
  OPENSSL_cleanse(password.data(), password.size());
  throw;
}

// A content written out now, so that a full disk fails the job rather than its save; a cancel
// that came as the last bytes were read still wins: the user asked for nothing.
void end_content(PendingFile& out, const std::stop_token& stop) {
  if (stop.stop_requested()) throw Cancelled{};
  out.end_content();
}

}  // namespace

FileJob::FileJob(Kind kind, ContainerMetadata metadata, std::string password,
                 const fs::path& folder, int source_fd, std::uint64_t total,
                 std::shared_ptr<JobSlots> slots)
    : kind_(kind),
      folder_(folder),
      metadata_(std::move(metadata)),
      password_(std::move(password)),
      source_fd_(source_fd),
      total_(total),
      slots_(std::move(slots)) {}

std::unique_ptr<FileJob> FileJob::start(std::unique_ptr<FileJob> job) {
  if (job->source_fd_ >= 0) ::posix_fadvise(job->source_fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  if (job->slots_) job->ticket_ = job->slots_->take_ticket();
  job->thread_ = std::jthread([job = job.get()](const std::stop_token& stop) { job->run(stop); });
  return job;
}

std::unique_ptr<FileJob> FileJob::seal(int source_fd, std::uint64_t size,
                                       const ContainerMetadata& metadata, std::string password,
                                       const fs::path& folder, std::shared_ptr<JobSlots> slots) {
  try {
    refuse_if_too_large(metadata, size);
  } catch (...) {
    give_up(source_fd, password);
  }
  return start(std::unique_ptr<FileJob>(new FileJob(Kind::seal, metadata, std::move(password),
                                                    folder, source_fd, size, std::move(slots))));
}

std::unique_ptr<FileJob> FileJob::seal_folder(std::shared_ptr<const FolderArchive> listed,
                                              std::uint64_t size, std::string_view name,
                                              std::string password, const fs::path& folder,
                                              std::shared_ptr<JobSlots> slots) {
  const ContainerMetadata metadata = folder_container_metadata(name);
  try {
    refuse_if_too_large(metadata, listed->size_bound());
  } catch (...) {
    give_up(-1, password);
  }
  std::unique_ptr<FileJob> job(new FileJob(Kind::seal_folder, metadata, std::move(password), folder,
                                           -1, size, std::move(slots)));
  job->left_out_ = listed->left_out();
  job->listed_ = std::move(listed);
  return start(std::move(job));
}

std::unique_ptr<FileJob> FileJob::open(int source_fd, std::uint64_t size, std::string password,
                                       const fs::path& folder, std::shared_ptr<JobSlots> slots) {
  return start(std::unique_ptr<FileJob>(
      new FileJob(Kind::open, {}, std::move(password), folder, source_fd, size, std::move(slots))));
}

FileJob::~FileJob() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
  OPENSSL_cleanse(password_.data(), password_.size());
  if (source_fd_ >= 0) ::close(source_fd_);
}

void FileJob::work(const std::stop_token& stop) {
  if (kind_ == Kind::open) {
    FollowedSource source(source_fd_, total_, done_, stop);
    open_container_in(source, stop);
    return;
  }
  auto out = std::make_unique<PendingFile>(folder_);
  if (out->staged()) tell(readable_by_others_notice(folder_));
  if (kind_ == Kind::seal) {
    FollowedSource source(source_fd_, total_, done_, stop);
    seal_container(source, metadata_, password_, *out);
  } else {
    // The archive is sealed as it is made, so it is never anywhere whole.
    ContainerSealer sealer(metadata_, password_, *out);
    StoppedSink stopped(sealer, stop);
    listed_->write_to(stopped, [&](std::size_t read) {
      if (stop.stop_requested()) throw Cancelled{};
      done_ += read;
    });
    sealer.finish();
  }
  end_content(*out, stop);
  result_size_ = out->size();
  result_ = std::move(out);
}

void FileJob::open_container_in(ByteSource& source, const std::stop_token& stop) {
  ContainerOpening opening(source, password_);
  if (const auto ahead = opening.metadata_ahead(); ahead && holds_folder_archive(*ahead)) {
    // Restored as hcipher restores it: inside a private pending folder, which goes with all it
    // holds unless the read ends with the tag verified and the folder is saved.
    auto pending = std::make_unique<PendingFolder>(folder_);
    int made = -1;
    try {
      made = pending->make_folder();
    } catch (const std::system_error& error) {
      // Where the folder cannot keep files private: the whole reason, as hcipher gives it.
      throw std::runtime_error(error.what());
    }
    CountedSource archive(opening);
    restore_folder_archive(archive, made, folder_.string());
    if (stop.stop_requested()) throw Cancelled{};
    stored_ = opening.metadata();
    result_size_ = archive.count;
    result_folder_fd_ = made;
    result_folder_ = std::move(pending);
    return;
  }
  auto out = std::make_unique<PendingFile>(folder_);
  if (out->staged()) tell(readable_by_others_notice(folder_));
  // The content is held back in the pending file until this returns: the tag has verified.
  stored_ = opening.copy_to(*out);
  end_content(*out, stop);
  result_size_ = out->size();
  result_ = std::move(out);
}

void FileJob::run(const std::stop_token& stop) {
  std::string failure;
  try {
    if (slots_ && !slots_->wait_turn(ticket_, stop)) throw Cancelled{};
    // The turn ends with the work, whatever ends it.
    const std::unique_ptr<JobSlots, void (*)(JobSlots*)> turn(
        slots_.get(), [](JobSlots* slots) { slots->end_turn(); });
    work(stop);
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
  if (slots_) slots_->job_ended();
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

bool FileJob::restored_folder() const {
  return state_.load(std::memory_order_acquire) == State::done && result_folder_ != nullptr;
}

const std::vector<std::string>& FileJob::left_out() const { return left_out_; }

fs::path FileJob::save(std::string_view name) {
  if (state_.load(std::memory_order_acquire) != State::done) {
    throw std::logic_error("a file job's result is saved only once it is done");
  }
  const std::lock_guard lock(save_mutex_);
  fs::path saved = save_locked(name);
  const std::lock_guard latest(latest_save_mutex_);
  latest_save_ = saved;
  return saved;
}

fs::path FileJob::save_locked(std::string_view name) {
  if (!saved_once_) {
    fs::path saved = result_folder_ ? result_folder_->publish(name) : result_->publish(name);
    saved_once_ = true;
    return saved;
  }
  if (result_folder_) {
    const FolderArchive restored(result_folder_fd_, std::string(name));
    PendingFolder copy(folder_);
    restored.copy_into(copy.make_folder());
    return copy.publish(name);
  }
  PendingFile copy = PendingFile::for_complete_content(folder_);
  result_->copy_to(copy);
  return copy.publish(name);
}

std::optional<fs::path> FileJob::latest_save() const {
  const std::lock_guard lock(latest_save_mutex_);
  return latest_save_;
}

bool FileJob::holds_unsaved_result() const {
  return state_.load(std::memory_order_acquire) == State::done && !saved_once_;
}

}  // namespace hc
