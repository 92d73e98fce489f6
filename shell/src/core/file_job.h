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

#include "harbor/container_metadata.h"
#include "harbor/pending_save.h"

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

  // Starts sealing `source` under `metadata` into a container in `folder`. A file too large for
  // one container is refused here, before any work, with the engine's message (EngineError);
  // other failures throw std::system_error. The password is wiped once used.
  static std::unique_ptr<FileJob> seal(const std::filesystem::path& source,
                                       const ContainerMetadata& metadata, std::string password,
                                       const std::filesystem::path& folder);
  // Starts opening the container `source` into its content in `folder`.
  static std::unique_ptr<FileJob> open(const std::filesystem::path& source, std::string password,
                                       const std::filesystem::path& folder);

  // Stops the work and waits for it; whatever was not saved goes.
  ~FileJob();
  FileJob(const FileJob&) = delete;
  FileJob& operator=(const FileJob&) = delete;

  Progress progress() const;
  // Stops the work as soon as it reads on; the job ends cancelled and leaves nothing.
  void cancel();

  // Once failed: the reason, the engine's fixed message or the system's.
  std::string failure() const;
  // Once done: what an opened container stored (nothing for a sealed file), and the size of the
  // result.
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

  // Set by the work before it ends; read once the state says it has.
  mutable std::mutex mutex_;
  std::unique_ptr<PendingFile> result_;
  std::uint64_t result_size_ = 0;
  StoredMetadata stored_;
  std::string failure_;
  // Read without the lock, which a save holds while it copies.
  std::atomic<bool> saved_once_ = false;

  std::jthread thread_;
};

}  // namespace hc
