#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/background_writer.h"
#include "files/flushing_sink.h"
#include "harbor/byte_stream.h"

namespace hc {

// Whatever is written before it is published is private: created 0600 (a folder 0700) by an
// exclusive creation and used only through the descriptor that creation gave, never reopened by
// name, so no other user can read it or have it written through a link of theirs. Names appear
// only when the content is complete and flushed, and never replace anything. A named pending
// entry is called ".harbor-cipher-<random>.part" and is locked (flock) by its writer while it
// lives, so that remove_stale_pending can tell what killed programs left behind.
//
// A file system that gives its files the mode and owner it likes (exFAT, FAT, NTFS) cannot keep
// one private: what is created there is checked (fstat), and where it is not private the content
// waits in a private staging folder instead (staging_folders) and is copied into the destination
// only as it is published, where other users may then read it.

// A file that this process writes itself, then publishes in its folder or copies elsewhere.
class PendingFile : public ByteSink {
 public:
  // Where the file system allows (O_TMPFILE) the file has no name at all until published;
  // elsewhere it has a hidden name. `hidden_name` takes the latter at once.
  enum class Naming { nameless_when_possible, hidden_name };

  // A file to publish in `folder`, which is created when missing. Throws std::system_error.
  explicit PendingFile(const std::filesystem::path& folder,
                       Naming naming = Naming::nameless_when_possible);
  // A file never published, for a result copied elsewhere once complete: it never has a name in
  // `folder` (a hidden name is removed as soon as it is made), so nothing can be left behind,
  // whatever ends the process. Throws std::system_error.
  static PendingFile scratch(const std::filesystem::path& folder,
                             Naming naming = Naming::nameless_when_possible);
  // A file to publish in `folder` for content that is complete already (a copy of a published
  // result), which has nothing to keep private: written in `folder` even where the file system
  // cannot keep it private. Throws std::system_error.
  static PendingFile for_complete_content(const std::filesystem::path& folder);
  ~PendingFile() override;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  void write(std::span<const std::uint8_t> bytes) override;
  // Ends the content: writes out what still waits to be written and ends the threads that write
  // and flush it, so that a result kept unpublished holds no memory or thread and a failure to
  // write is the writer's, not its publisher's. Throws std::system_error.
  void end_content();
  // How many bytes have been written.
  std::uint64_t size() const { return written_; }
  // The hidden name while the file has one, for a signal handler to remove; empty otherwise.
  const std::filesystem::path& hidden_path() const { return hidden_path_; }
  // Whether the folder could not keep the file private, so that the content waits in a staging
  // folder and the published file will be readable by other users there.
  bool staged() const { return staged_ != nullptr; }
  // Flushes the file (copied into its folder first when staged) and gives it the first free
  // numbered form of plain_file_name(suggested) in its folder, with the mode a new file gets
  // (0666 less the umask). Returns the path. Throws std::system_error; then nothing is published.
  std::filesystem::path publish(std::string_view suggested);
  // A path to this very file through its descriptor (under /proc/self/fd), for a reader that
  // opens its own: it reaches the content whatever name the file has, or none.
  std::filesystem::path reading_path() const;
  // Copies everything written so far to `sink`. Throws std::system_error.
  void copy_to(ByteSink& sink) const;

 private:
  // What the file is for: published in its folder (complete: never staged), or a scratch file,
  // which a staging folder also holds, but there it must be private or fail.
  enum class Role { published, complete, scratch, staging };

  // Creates the file; the constructor without the tag then makes sure it is private.
  struct Unchecked {};
  PendingFile(const std::filesystem::path& folder, Naming naming, Role role, Unchecked);
  PendingFile(const std::filesystem::path& folder, Naming naming, Role role);
  bool link_if_free(const std::string& name) const;
  int content_fd() const { return staged_ ? staged_->fd_ : fd_; }

  std::filesystem::path folder_;
  std::string write_failure_;
  std::filesystem::path hidden_path_;
  std::string hidden_name_;
  int folder_fd_ = -1;
  int fd_ = -1;  // the file in the folder; without a staging copy, it holds the content itself
  bool publishable_;
  std::unique_ptr<PendingFile> staged_;  // where the content waits when the folder is not private
  // Write the content when it is written here and flushed once complete, on threads of their
  // own; a file never published is never flushed, so it is written plainly.
  std::optional<FlushingSink> flushing_;
  std::optional<BackgroundWriter> background_;
  std::uint64_t written_ = 0;
};

// A private folder for a writer that can only be given a path (the web engine's downloads):
// a hidden ".harbor-cipher-<random>.part" folder created 0700 in `folder` (created when missing),
// or in a staging folder where `folder` cannot keep it private, held open and locked (flock)
// while this object lives; the writer writes file() inside it. Destroyed unpublished, it removes
// itself and what it holds. Throws std::system_error.
class PendingFolder {
 public:
  explicit PendingFolder(const std::filesystem::path& folder);
  ~PendingFolder();
  PendingFolder(const PendingFolder&) = delete;
  PendingFolder& operator=(const PendingFolder&) = delete;
  const std::filesystem::path& file() const { return file_; }  // where the writer writes
  // Makes file() a folder, private as the one around it, for a writer that fills it through the
  // returned descriptor (held by this object) rather than by path. Not where the private folder
  // is staged: a whole folder is never copied out of a staging folder. Throws std::system_error.
  int make_folder();
  // Whether `folder` could not keep the private folder private, so that it is in a staging
  // folder and the published file will be readable by other users there.
  bool staged() const { return staged_ != nullptr; }
  // Moves file() out to the first free numbered form of plain_file_name(suggested) in the
  // folder (renameat2 RENAME_NOREPLACE from the held folder descriptor, never replacing
  // anything; the file must be a regular file, not a link, or the folder make_folder made, whose
  // file system is flushed first), or copies it there when staged,
  // removes the private folder, and returns the published path. Throws std::system_error; then
  // nothing is published.
  std::filesystem::path publish(std::string_view suggested);

 private:
  PendingFolder(const std::filesystem::path& folder, bool staging);

  std::filesystem::path folder_;
  std::filesystem::path file_;
  std::string name_;
  int folder_fd_ = -1;
  int private_fd_ = -1;
  int made_folder_fd_ = -1;
  bool published_ = false;
  std::unique_ptr<PendingFolder> staged_;
};

// Removes what killed programs left in `folder`: every ".harbor-cipher-*.part" file or folder
// there that no living writer holds locked (try flock LOCK_EX|LOCK_NB on an O_NOFOLLOW open).
// Never follows links; ignores what it cannot remove, but opens to its owner a folder whose mode
// would keep them out.
void remove_stale_pending(const std::filesystem::path& folder);
// The same in two steps: the pending names in `folder` now, and the removal of those of `names`
// that no living writer holds, which may come later on another thread: a pending save made
// in between has a name of its own, never among them.
std::vector<std::string> pending_names(const std::filesystem::path& folder);
void remove_stale_pending(const std::filesystem::path& folder,
                          const std::vector<std::string>& names);

// The permission bits a new file or folder does not get: the process's umask, read without
// changing it, since another thread may be creating files meanwhile.
mode_t creation_mask();

// Where content waits while its destination cannot keep it private, in the order tried: a
// "harbor-cipher" folder, 0700, in $XDG_RUNTIME_DIR, else in the user's cache folder
// ($XDG_CACHE_HOME, or ~/.cache). Sweep them with remove_stale_pending too.
std::vector<std::filesystem::path> staging_folders();

// What the user is told when `folder` cannot keep files private.
std::string readable_by_others_notice(const std::filesystem::path& folder);

}  // namespace hc
