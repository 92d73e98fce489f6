#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "files/pending_save.h"
#include "harbor/container_metadata.h"

namespace hc {

// A file sealed into a container, or a container opened, by the native engine on a thread of its
// own: streamed, so any size takes constant memory and goes at the speed of the disk. The result
// is written into a private pending file in the download folder, reachable by no name until it is
// saved; an opened container's content can be saved only once its tag has verified. A job that
// fails, is cancelled or is dropped unsaved leaves nothing.
class FileJob {
 public:
  enum class State { running, done, failed, cancelled };

  struct Progress {
    State state;
    // Bytes of the source read so far, and its size.
    std::uint64_t done;
    std::uint64_t total;
  };

  // Starts sealing the file open as `source_fd`, which the job takes and reads with offsets of
  // its own, into a container in `folder`; the file must end at `size`. A file too large for one
  // container is refused here, before any work, with the engine's message (EngineError). The
  // password is wiped once used.
  static std::unique_ptr<FileJob> seal(int source_fd, std::uint64_t size,
                                       const ContainerMetadata& metadata, std::string password,
                                       const std::filesystem::path& folder);
  // Starts opening the container open as `source_fd` into its content in `folder`.
  static std::unique_ptr<FileJob> open(int source_fd, std::uint64_t size, std::string password,
                                       const std::filesystem::path& folder);

  // Stops the work and waits for it; whatever was not saved goes.
  ~FileJob();
  FileJob(const FileJob&) = delete;
  FileJob& operator=(const FileJob&) = delete;

  Progress progress() const;
  // Stops the work as soon as it reads on; the job ends cancelled and leaves nothing.
  void cancel();

  // Once failed: the reason, the engine's fixed message or the system's; empty before.
  std::string failure() const;
  // Once done: what an opened container stored (nothing for a sealed file), and the size of the
  // result; nothing and 0 before. Neither waits on a save.
  StoredMetadata stored() const;
  std::uint64_t result_size() const;

  // Once done: saves the result in its folder under the first free numbered form of `name`,
  // never replacing a file. The first save gives the result itself that name; each later one
  // saves a copy. Returns the saved path; throws std::system_error, or std::logic_error before
  // the job is done.
  std::filesystem::path save(std::string_view name);
  // Whether the job is done and its result was never saved: it would be lost with the job.
  bool holds_unsaved_result() const;

 private:
  enum class Kind { seal, open };

  FileJob(Kind kind, ContainerMetadata metadata, std::string password,
          const std::filesystem::path& folder, int source_fd, std::uint64_t total);
  void run(const std::stop_token& stop);
  void finish(State state);

  const Kind kind_;
  const std::filesystem::path folder_;
  const ContainerMetadata metadata_;
  std::string password_;
  const int source_fd_;
  const std::uint64_t total_;
  std::atomic<std::uint64_t> done_ = 0;
  std::atomic<State> state_ = State::running;

  // Written by the work before it publishes its end in state_, and never again: read after the
  // state says so, with no lock, so that a look at the job never waits on a save that copies.
  std::uint64_t result_size_ = 0;
  StoredMetadata stored_;
  std::string failure_;

  // Held by a save, across its copy.
  std::mutex save_mutex_;
  std::unique_ptr<PendingFile> result_;
  std::atomic<bool> saved_once_ = false;

  std::jthread thread_;
};

}  // namespace hc
