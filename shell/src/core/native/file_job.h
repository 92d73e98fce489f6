#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/native/job_slots.h"
#include "files/folder_archive.h"
#include "files/pending_save.h"
#include "harbor/container_metadata.h"

namespace hc {

// A file sealed into a container, or a container opened, by the native engine on a thread of its
// own: streamed, so any size takes constant memory and goes at the speed of the disk. The result
// is written into a private pending file in the download folder, reachable by no name until it is
// saved; an opened container's content can be saved only once its tag has verified. A folder's
// container restores into a private pending folder there instead, named only when saved. A job
// that fails, is cancelled or is dropped unsaved leaves nothing. Given slots, a job waits for its
// turn before any work, as `running` with nothing done.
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
                                       const std::filesystem::path& folder,
                                       std::shared_ptr<JobSlots> slots = nullptr);
  // Starts sealing the listed folder's archive (folder_container_metadata of `name`) into a
  // container in `folder`, reading the very folder listed; its files must add up to `size`. Refused
  // like a file, before any work, when its archive could be too large.
  static std::unique_ptr<FileJob> seal_folder(std::shared_ptr<const FolderArchive> listed,
                                              std::uint64_t size, std::string_view name,
                                              std::string password,
                                              const std::filesystem::path& folder,
                                              std::shared_ptr<JobSlots> slots = nullptr);
  // Starts opening the container open as `source_fd` into its content in `folder`, or, when it
  // holds a folder's archive, into that folder restored.
  static std::unique_ptr<FileJob> open(int source_fd, std::uint64_t size, std::string password,
                                       const std::filesystem::path& folder,
                                       std::shared_ptr<JobSlots> slots = nullptr);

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
  // Once done: whether the result is a restored folder; and, for a folder sealed, the entries
  // left out of its archive (links, special files).
  bool restored_folder() const;
  const std::vector<std::string>& left_out() const;

  // Once done: saves the result in its folder under the first free numbered form of `name`,
  // never replacing a file. The first save gives the result itself that name; each later one
  // saves a copy, a folder's made in a private pending folder before it is named. Returns the saved
  // path; throws std::system_error, or std::logic_error before the job is done.
  std::filesystem::path save(std::string_view name);
  // Whether the job is done and its result was never saved: it would be lost with the job.
  bool holds_unsaved_result() const;
  // Where the latest save went; nothing before the first. Never waits on a save that copies.
  std::optional<std::filesystem::path> latest_save() const;

 private:
  enum class Kind { seal, seal_folder, open };

  FileJob(Kind kind, ContainerMetadata metadata, std::string password,
          const std::filesystem::path& folder, int source_fd, std::uint64_t total,
          std::shared_ptr<JobSlots> slots);
  static std::unique_ptr<FileJob> start(std::unique_ptr<FileJob> job);
  void run(const std::stop_token& stop);
  void work(const std::stop_token& stop);
  void seal_listed_folder(const std::stop_token& stop, ByteSink& out);
  void open_container_in(ByteSource& source, const std::stop_token& stop);
  void finish(State state);
  std::filesystem::path save_locked(std::string_view name);

  const Kind kind_;
  const std::filesystem::path folder_;
  const ContainerMetadata metadata_;
  std::string password_;
  const int source_fd_;  // -1 for a folder
  std::shared_ptr<const FolderArchive> listed_;
  const std::uint64_t total_;
  const std::shared_ptr<JobSlots> slots_;
  std::uint64_t ticket_ = 0;
  std::atomic<std::uint64_t> done_ = 0;
  std::atomic<State> state_ = State::running;

  // Written by the work before it publishes its end in state_, and never again: read after the
  // state says so, with no lock, so that a look at the job never waits on a save that copies.
  std::uint64_t result_size_ = 0;
  StoredMetadata stored_;
  std::string failure_;
  std::vector<std::string> left_out_;

  // Held by a save, across its copy.
  std::mutex save_mutex_;
  std::unique_ptr<PendingFile> result_;
  // A restored folder, and the folder itself held open: named by the first save, copied by later
  // ones from what was restored, whatever its name then.
  std::unique_ptr<PendingFolder> result_folder_;
  int result_folder_fd_ = -1;
  std::atomic<bool> saved_once_ = false;
  mutable std::mutex latest_save_mutex_;
  std::optional<std::filesystem::path> latest_save_;

  std::jthread thread_;
};

}  // namespace hc
